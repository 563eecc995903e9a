// Observability-don't-care reduction: an input of an AND gate matters only
// while the gate's other inputs are 1 (of an OR gate: 0), so inside the
// cone feeding one input every occurrence of a sibling's signal may be
// replaced by the value the sibling must have.  The cone behind every
// shared or hard node is walked with a stack of such known literals;
// literals become constants, gates that become constant or single-input
// collapse, and the terms the cone alone owns are rewritten.  The states
// of a one-hot machine exclude each other: while one is known active, the
// others read inactive (a binary-coded machine's states share bits, and
// are left as they are).  The walk keeps its frames on an explicit stack, so the depth
// of the network is no limit.
//
// A cone is scanned twice; the second scan follows the reductions the
// first recorded for shared nodes that reduced alike wherever the first
// scan met them.  The first scan leaves places unwalked: below a gate that
// reduced while its inputs were only gathered, past the level limit, after
// the input that reduced a gate.  Its rewrites may bring such a place into
// the second scan's reach (a product whose other input became 1 collapses
// to the gate below it), and a reduction recorded elsewhere under known
// literals need not hold there: every node below an unwalked place is
// recorded as not reduced in the cone.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

mls_node* mls_top_of_odc_stack = nullptr;
int mls_odc_stack_depth = 0;
int mls_odc_gate_level = 0;
int mls_odc_gate_level_after_fanout = 0;
mls_node* mls_current_cone = nullptr;
int mls_first_pass_through_cone = 0;
int mls_only_reduce_states = 0;
int mls_stop_at_fanout_nodes = 0;

namespace {

int fanout_depth_threshold = 1;
int after_fanout_level_limit = 4;

// Nodes of the current cone recorded as not reduced because the first
// scan left a place of theirs unwalked: those whose odc_unwalked_stamp is
// the cone's stamp (a new one per cone, so nothing is cleared between
// cones).
std::uint32_t unwalked_stamp = 0;

void new_unwalked_stamp() {
  if (++unwalked_stamp == 0) {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      n->odc_unwalked_stamp = n->odc_waiting_stamp = 0;
    unwalked_stamp = 1;
  }
}

// Marks the node recorded in the current cone; false when it already was.
bool record_once(mls_node* m) {
  if (m->odc_unwalked_stamp == unwalked_stamp) return false;
  m->odc_unwalked_stamp = unwalked_stamp;
  return true;
}

bool is_state_bit(const mls_node* n) { return n->db_type == DBRT_STATE && n->machine != nullptr; }

bool reduce_logic_off(const mls_node* n) { return mls_option(n, GE_AT_REDUCE_LOGIC) == MLS_OPTION_OFF; }

// Whether the walk and recording stop at the node: fixed, or its logic
// left alone (odc_stops, kept for the pass).
bool stops_at(const mls_node* n) { return n->odc_stops; }

void note_stops() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    n->odc_stops = (n->flags & MLS_NF_FIXED) || reduce_logic_off(n);
}

std::int32_t swap_context(std::int32_t ctx) {
  if (ctx == MLS_OP_AND) return MLS_OP_OR;
  if (ctx == MLS_OP_OR) return MLS_OP_AND;
  return ctx;
}

mls_term with_inversion(mls_term t, bool invert) {
  if (invert) mls_invert(&t);
  return t;
}

// --- Recording below unwalked places ---------------------------------------------------------------
//
// Recording a node changes only what the cone itself reads of it (its
// visit_node, new_term and TMP2), and recording reaches the whole fan-in
// below a place, most of which the cone never reads again.  So the nodes
// to record wait, and a node is recorded when the cone is about to read or
// change it and a waiting node may lie above it: the waiting nodes above
// it are recorded, the nearest first, until it is recorded or none is
// left above it.  A node waits unchanged, as what would change it settles
// it first, so it is recorded as it was when its place was left.  What
// never comes up is dropped at the cone's end, where recording would have
// left nothing read later but a cleared TMP2: the nodes whose TMP2 is set
// are settled then.
//
// "Above" is read from sets built at the start of a pass over the graph
// recording follows (a node's terms unless the walk stops at the node, a
// node's exact equivalent): its strongly connected parts, numbered so
// that no part lies below one of lower number, each with the set of parts
// below it and the set above it.  The pass only moves a term to a node
// already below the term's node, so what lies below a node later lies in
// its set; where it would not (a root walked though its logic is left
// alone), or where the sets would take too much memory, recording is done
// at once.

// Whether recording waits (within a pass, while the sets hold).
bool defer_records = false;
// The nodes whose TMP2 was set in the pass (some cleared since).
std::vector<mls_node*> tmp2_nodes;

// The sets of the pass, `words` words per set and bit k for part k; and
// the nodes waiting in the current cone, listed by part.
struct FaninSets {
  std::size_t words = 0;
  std::vector<std::uint64_t> below_rows, above_rows;  // by part, each part in both of its own
  std::vector<std::uint64_t> below_places;  // the union of the rows below the cone's places
  std::vector<std::uint64_t> waiting;       // the parts with a node waiting
  std::vector<mls_node*> first_waiting;     // by part, the list through odc_next_waiting

  const std::uint64_t* below(const mls_node* n) const { return &below_rows[n->odc_part * words]; }
  const std::uint64_t* above(const mls_node* n) const { return &above_rows[n->odc_part * words]; }
  static bool has(const std::uint64_t* set, std::size_t k) { return (set[k >> 6] >> (k & 63)) & 1; }
  bool lies_below(const mls_node* upper, const mls_node* n) const { return has(below(upper), n->odc_part); }
  bool below_a_place(const mls_node* n) const { return has(below_places.data(), n->odc_part); }
  // A place below one already added adds nothing.
  void add_place(const mls_node* n) {
    if (below_a_place(n)) return;
    const std::uint64_t* r = below(n);
    for (std::size_t k = 0; k < words; ++k) below_places[k] |= r[k];
  }
  void add_waiting(mls_node* n) {
    const std::size_t p = n->odc_part;
    n->odc_next_waiting = first_waiting[p];
    first_waiting[p] = n;
    waiting[p >> 6] |= std::uint64_t{1} << (p & 63);
  }
  // Takes the list of part p's waiting nodes.
  mls_node* take_waiting(std::size_t p) {
    mls_node* list = first_waiting[p];
    first_waiting[p] = nullptr;
    waiting[p >> 6] &= ~(std::uint64_t{1} << (p & 63));
    return list;
  }
  // The lowest part from `from` up with a node waiting that lies above n;
  // SIZE_MAX when there is none.
  std::size_t nearest_waiting_above(const mls_node* n) const {
    const std::uint64_t* up = above(n);
    const std::size_t from = n->odc_part;
    std::uint64_t mask = ~std::uint64_t{0} << (from & 63);
    for (std::size_t w = from >> 6; w < words; ++w, mask = ~std::uint64_t{0})
      if (const std::uint64_t hit = waiting[w] & up[w] & mask)
        return w * 64 + static_cast<std::size_t>(std::countr_zero(hit));
    return SIZE_MAX;
  }
  // The highest part with a node waiting; SIZE_MAX when there is none.
  std::size_t highest_waiting() const {
    for (std::size_t w = words; w-- > 0;)
      if (waiting[w] != 0) return w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(waiting[w]));
    return SIZE_MAX;
  }
  void clear_cone() {
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t bits = waiting[w]; bits != 0; bits &= bits - 1)
        first_waiting[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))] = nullptr;
      waiting[w] = 0;
      below_places[w] = 0;
    }
  }
};
FaninSets fanin;
// The words both tables of sets may take (64 MiB).
std::size_t word_budget = std::size_t{1} << 23;
// The nodes waiting while recording is done at once.
std::vector<mls_node*> unrecorded;

bool is_recorded(const mls_node* m) { return m->odc_unwalked_stamp == unwalked_stamp; }

// The nodes recording goes on to from m.
template <class Visit>
void for_each_below(mls_node* m, Visit visit) {
  if ((m->flags & MLS_NF_REPORTED) && m->new_term.node != nullptr) visit(m->new_term.node);
  if (stops_at(m)) return;
  for (int k = 0; k < m->term_count; ++k)
    if (m->terms[k].node != nullptr) visit(m->terms[k].node);
}

// Puts the node to wait, once in a cone; false when it waits or was
// recorded already.
bool wait_to_record(mls_node* m) {
  if (is_recorded(m) || m->odc_waiting_stamp == unwalked_stamp) return false;
  m->odc_waiting_stamp = unwalked_stamp;
  if (defer_records)
    fanin.add_waiting(m);
  else
    unrecorded.push_back(m);
  return true;
}

// Records the node as not reduced in the current cone.
void record(mls_node* m) {
  if (!record_once(m)) return;
  mls_charge(1);
  // mls_set_reduced_new_term of the node by itself, and TMP2 cleared
  // whatever it did: a node not yet met in the cone keeps itself.
  if (!(m->flags & MLS_NF_REPORTED) && m->visit_node != mls_current_cone) {
    m->visit_node = mls_current_cone;
    m->new_term = {0, m};
  }
  m->flags &= ~MLS_NF_TMP2;
  for_each_below(m, wait_to_record);
}

void record_part(std::size_t p) {
  for (mls_node* m = fanin.take_waiting(p); m != nullptr;) {
    mls_node* next = m->odc_next_waiting;
    record(m);
    m = next;
  }
}

// Records every waiting node and every node below them.
void record_waiting() {
  while (!unrecorded.empty()) {
    mls_node* m = unrecorded.back();
    unrecorded.pop_back();
    record(m);
  }
  if (!defer_records) return;
  // Recording a part's nodes puts nodes to wait in that part or lower.
  for (std::size_t p = fanin.highest_waiting(); p != SIZE_MAX; p = fanin.highest_waiting()) record_part(p);
}

void record_at_once() {
  record_waiting();
  defer_records = false;
}

// Brings the node up to date before the cone reads or changes it.
void settle(const mls_node* m) {
  if (!defer_records || is_recorded(m) || !fanin.below_a_place(m)) return;
  for (std::size_t p = fanin.nearest_waiting_above(m); p != SIZE_MAX; p = fanin.nearest_waiting_above(m)) {
    record_part(p);
    if (is_recorded(m)) return;
  }
}

// Records every node below the given terms as not reduced in the current
// cone, down to the nodes the walk never enters, and on through the exact
// equivalents of nodes that reduced as a whole.
void record_unwalked(const mls_term* terms, int count) {
  for (int k = 0; k < count; ++k) {
    mls_node* m = terms[k].node;
    if (m != nullptr && wait_to_record(m) && defer_records) fanin.add_place(m);
  }
  if (!defer_records) record_waiting();
}

// A term of n moves to `to`: recording stops waiting unless `to` lies in
// the set below n.
void check_new_term(mls_node* n, const mls_node* to) {
  if (defer_records && to != nullptr && !fanin.lies_below(n, to)) record_at_once();
}

// The end of a cone: the nodes whose TMP2 recording would have cleared
// are recorded, the rest dropped.
void end_cone_records() {
  std::size_t kept = 0;
  for (mls_node* m : tmp2_nodes) {
    if (m->flags & MLS_NF_TMP2) settle(m);
    if (m->flags & MLS_NF_TMP2)
      tmp2_nodes[kept++] = m;
    else
      m->odc_tmp2_listed = false;
  }
  tmp2_nodes.resize(kept);
  if (defer_records) fanin.clear_cone();
}

void list_tmp2(mls_node* m) {
  if (m->odc_tmp2_listed) return;
  m->odc_tmp2_listed = true;
  tmp2_nodes.push_back(m);
}

// Numbers the strongly connected parts of the recording graph in reverse
// topological order (Tarjan's algorithm on an explicit stack): a part is
// numbered once every part below it is.  Returns the number of parts.
class PartNumbering {
 public:
  std::uint32_t run() {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->odc_part = 0;
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      if (n->odc_part == 0) search(n);
    // odc_part held the search index + 1; the part's number replaces it.
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->odc_part = part_[n->odc_part - 1];
    return parts_;
  }

 private:
  struct Frame {
    mls_node* node;
    std::size_t begin, next;  // the node's entries of below_, and the next to follow
  };
  static constexpr std::uint32_t kOpen = UINT32_MAX;
  std::vector<std::uint32_t> low_, part_;  // by search index
  std::vector<mls_node*> path_, below_;
  std::vector<Frame> frames_;
  std::uint32_t parts_ = 0;

  static std::uint32_t index_of(const mls_node* n) { return n->odc_part - 1; }

  void open(mls_node* n) {
    mls_charge(1);
    n->odc_part = static_cast<std::uint32_t>(low_.size()) + 1;
    low_.push_back(index_of(n));
    part_.push_back(kOpen);
    path_.push_back(n);
    const std::size_t begin = below_.size();
    for_each_below(n, [&](mls_node* m) { below_.push_back(m); });
    frames_.push_back({n, begin, begin});
  }

  void close(mls_node* n) {
    const std::uint32_t index = index_of(n);
    if (!frames_.empty()) {
      std::uint32_t& parent = low_[index_of(frames_.back().node)];
      parent = std::min(parent, low_[index]);
    }
    if (low_[index] != index) return;
    mls_node* m = nullptr;
    do {
      m = path_.back();
      path_.pop_back();
      part_[index_of(m)] = parts_;
    } while (m != n);
    ++parts_;
  }

  void search(mls_node* root) {
    open(root);
    while (!frames_.empty()) {
      Frame& f = frames_.back();
      if (f.next < below_.size()) {
        mls_node* m = below_[f.next++];
        if (m->odc_part == 0) {
          open(m);
        } else if (part_[index_of(m)] == kOpen) {
          std::uint32_t& low = low_[index_of(f.node)];
          low = std::min(low, index_of(m));
        }
        continue;
      }
      mls_node* n = f.node;
      below_.resize(f.begin);
      frames_.pop_back();
      close(n);
    }
  }
};

// Builds the pass's sets; false when they would take too much memory.
// A part's set below is built after those of the parts below it, its set
// above after those of the parts above it.
bool build_fanin_sets() {
  const std::size_t parts = PartNumbering().run();
  const std::size_t words = (parts + 63) / 64;
  fanin.words = words;
  if (2 * parts * words > word_budget) {
    fanin.below_rows.clear();
    fanin.above_rows.clear();
    return false;
  }
  fanin.below_rows.assign(parts * words, 0);
  fanin.above_rows.assign(parts * words, 0);
  fanin.below_places.assign(words, 0);
  fanin.waiting.assign(words, 0);
  fanin.first_waiting.assign(parts, nullptr);
  // The edges between parts, from the upper part to the lower.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    for_each_below(n, [&](const mls_node* m) {
      if (m->odc_part != n->odc_part) edges.emplace_back(n->odc_part, m->odc_part);
    });
  }
  const auto or_into = [words](std::vector<std::uint64_t>& rows, std::size_t to, std::size_t from) {
    for (std::size_t w = 0; w < words; ++w) rows[to * words + w] |= rows[from * words + w];
  };
  for (std::size_t p = 0; p < parts; ++p) {
    fanin.below_rows[p * words + (p >> 6)] |= std::uint64_t{1} << (p & 63);
    fanin.above_rows[p * words + (p >> 6)] |= std::uint64_t{1} << (p & 63);
  }
  std::sort(edges.begin(), edges.end());
  for (const auto& [upper, lower] : edges) or_into(fanin.below_rows, upper, lower);
  // By the lower part, the highest first: the sets above are built top down.
  std::sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) {
    return a.second > b.second || (a.second == b.second && a.first > b.first);
  });
  for (const auto& [upper, lower] : edges) or_into(fanin.above_rows, lower, upper);
  return true;
}

// One node being reduced (the steps of mls_odc_recurse).
struct Frame {
  // Left unfilled: enter sets every field, in place, and clearing the
  // frame first (a string store) cost more than the walk step itself.
  Frame() {}
  mls_term result;  // R
  mls_term r;       // the reduced term of the input being looked at
  mls_node* node;
  int parent;       // T is the parent frame's r; the walk's target for the first frame
  int depth;
  std::int32_t op;
  int scan;         // index of the scan running
  int scans;        // 1 for a node continuing its gate, 2 for a new gate
  int replace;      // the replace value of the running scan
  int next;         // the next term of the scan
  int live;         // non-constant inputs seen
  bool same_gate;
  bool replacing;   // entered with replacing on
  bool inv;
  bool reduced;
  bool waiting;     // a child frame reduces r
  bool recorded;    // r is the input's reduction recorded in the cone
  bool hit;           // a repeat of the frame's walk is not to be skipped
  int pushed_inside;  // the lowest gate level at which the frame's walk pushes
  int lowest_read;    // the lowest gate level of a known literal the walk read
  std::uint32_t reads_begin;  // the frame's first entry in the walk's read log
  std::uint32_t memo_key;     // the frame's entry state (see RepeatMemo)
};

// --- Repeated walks ----------------------------------------------------------------------------
//
// The walk is a tree walk: below a fanout node a cone enters the same node
// again and again, in the same context and with the same gate levels
// left, in one scan and in both.  A walk from a new gate past fanout, or
// from a node continuing an exclusive-or there, that read only nodes that
// were not known literals pushed outside it and read as themselves (no
// constant, no reduction, no register, no node reduced as a whole or, in
// the second scan, to be followed to its recorded reduction) leaves
// nothing that a second walk would change: every node it read the cone
// has met already, as itself with TMP2 cleared; every place it left
// unwalked waits already; what it pushed it popped.  So a second walk
// from the node in the same state reads the same nodes and ends alike,
// not reduced, provided the network is unchanged and none of those nodes
// has since become a known literal, a state of a machine known busy or
// (in the second scan) a node with TMP2; it is skipped.  The nodes a walk
// read are kept in a log per cone, each walk's nodes one range of it.

// The walks of the running cone that can be skipped, by node and entry
// state: the range of the log that holds the nodes each read.  An open
// table whose entries carry the number of the memo they belong to, so that
// a new cone or a change of the network empties it at once.
class RepeatMemo {
 public:
  struct Range {
    std::uint32_t begin, end;
  };
  void clear() {
    count_ = 0;
    if (++memo_ != 0) return;
    for (Slot& s : slots_) s.memo = 0;
    memo_ = 1;
  }
  bool find(const mls_node* n, std::uint32_t key, Range* range) const {
    if (count_ == 0) return false;
    for (std::size_t i = hash(n, key) & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.memo != memo_) return false;
      if (s.node == n && s.key == key) {
        *range = s.range;
        return true;
      }
    }
  }
  // Keeps the range of the latest walk from the node in that state.
  void add(const mls_node* n, std::uint32_t key, Range range) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    for (std::size_t i = hash(n, key) & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.memo != memo_) {
        s = {n, key, memo_, range};
        ++count_;
        return;
      }
      if (s.node == n && s.key == key) {
        s.range = range;
        return;
      }
    }
  }

 private:
  struct Slot {
    const mls_node* node;
    std::uint32_t key, memo;
    Range range;
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0, count_ = 0;
  std::uint32_t memo_ = 1;

  static std::size_t hash(const mls_node* n, std::uint32_t key) {
    const std::uint64_t h = (reinterpret_cast<std::uintptr_t>(n) >> 4 ^ key) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32);
  }
  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(1024, 2 * slots_.size()), Slot{nullptr, 0, 0, {0, 0}});
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (const Slot& s : old)
      if (s.memo == memo_) add(s.node, s.key, s.range);
  }
};
RepeatMemo repeat_memo;
bool skip_repeats = true;
std::size_t repeats_skipped = 0;
// The nodes the running cone's walks read, in order; a node goes in once
// in the range of the walk that reads it and of every walk it is in (see
// log_read).  Entry k has the position read_log_base + k, counted on over
// every cone, so that a node's odc_read_at from an earlier cone lies
// before any of this one.
std::vector<mls_node*> read_log;
std::uint64_t read_log_base = 1;
// The most entries the log holds before the cone's memo and log start
// again (32 MiB).  A skipped walk's nodes are logged again for every walk
// it is in, so the log of a cone with many wide reconvergent gates grows
// with the walk's steps, not with the nodes; unbounded it filled the
// memory (gigabytes for a few hundred cells) before the cone ended.
// Starting again only loses skips: a walk not skipped reads what the
// skipped one would have.
std::size_t read_log_limit = std::size_t{1} << 22;
// The most entries the log held since the limit was last set.
std::size_t read_log_peak = 0;

void clear_read_log() {
  read_log_base += read_log.size() + 1;
  read_log.clear();
}

// Logs a node read by the walk whose range starts at `from`, unless it is
// in that range already (and so in the range of every walk the walk is in).
void log_read(mls_node* m, std::uint32_t from) {
  if (m->odc_read_at >= read_log_base + from) return;
  m->odc_read_at = read_log_base + read_log.size();
  read_log.push_back(m);
  read_log_peak = std::max(read_log_peak, read_log.size());
}

// Starts the memo and the log of a cone, or of a walk made on its own.
void clear_repeats() {
  repeat_memo.clear();
  clear_read_log();
}

// Whether a walk that read these nodes reads them alike now.  In the
// second scan a node with TMP2 may be followed to the reduction the first
// recorded.
bool reads_alike(const RepeatMemo::Range& r) {
  const std::uint32_t changes =
      MLS_NF_ODC | MLS_NF_GLOBAL | (mls_first_pass_through_cone ? 0u : MLS_NF_TMP2);
  for (std::uint32_t k = r.begin; k < r.end; ++k) {
    const mls_node* m = read_log[k];
    if (m->flags & changes) return false;
    if (is_state_bit(m) && m->machine->busy) return false;
  }
  return true;
}

// Rewrites a term of a node the walk is in (mls_replace_term_if_applicable).
void replace_term(mls_node* n, mls_term* c, const mls_term& r) {
  settle(n);
  if (!stops_at(n)) check_new_term(n, r.node);
  // The network changed: a walk read before may read differently.
  if (mls_replace_term_if_applicable(c, &r)) repeat_memo.clear();
}

// --- Work budget -------------------------------------------------------------------------------
//
// Past fanout the walk is a tree walk of a graph: wide reconvergent logic
// makes it enter the same nodes over and over, billions of times in a few
// hundred cells.  The nodes it enters past fanout are counted, per cone
// and over the whole reduction; once either count is spent, a node past
// fanout is treated as one past the level limit: it reads as not reduced
// and, in the first scan, the place is left unwalked and recorded as such.
// Reading a node as itself is always a sound reduction, and a place left
// unwalked is one the records already allow for, so the result stays
// valid; it is only less reduced.  The nodes before fanout (those the cone
// alone owns, the ones rewritten) are walked whatever the count: they are
// a tree, walked once.
//
// The run's budget grows with the network: run_walk_per_node steps a node
// of the network the reduction starts from, up to run_walk_limit.  The
// walk is a tree walk, exponential in the reconvergence, so a small wide
// network can spend any fixed budget: with 2^29 steps for every network, a
// few hundred wide cells took most of a minute here, as long as networks
// many times their size.  A node's share bounds the reduction's time by
// the network's size instead; few designs but wide ones reach it.
std::uint64_t cone_walk_limit = std::uint64_t{1} << 26;
std::uint64_t run_walk_limit = std::uint64_t{1} << 29;
std::uint64_t run_walk_per_node = std::uint64_t{1} << 15;
// The run's budget of the reduction running.
std::uint64_t run_walk_budget = run_walk_limit;
std::uint64_t cone_walk_steps = 0;
std::uint64_t run_walk_steps = 0;
std::uint64_t cone_walk_peak = 0;
std::size_t cones_over_budget = 0;
// Whether the running cone has been counted as over its budget.
bool cone_over_budget = false;

// --- Progress ---------------------------------------------------------------------------------
//
// A reduction of a few hundred wide cells can spend its whole walk budget,
// most of a minute, so the meter moves through the reduction's band as it
// goes: by the larger of the share of the cone roots done (the two passes
// one half each) and the share of the run's walk budget spent.  Once the
// budget is spent the cones left are walked only where the cone alone owns
// its nodes, so the budget's share tells the time left on a walk that
// reaches it, the cones' share that on one that does not.
int passes_done = 0;            // of the reduction running
std::size_t pass_roots = 0;     // the cone roots when the pass began
std::size_t pass_roots_done = 0;
// Walk steps between two reports (the report itself only reads a clock).
constexpr std::uint64_t kStepsPerReport = std::uint64_t{1} << 14;

void report_progress() {
  double done = static_cast<double>(passes_done);
  if (pass_roots != 0)
    done += static_cast<double>(std::min(pass_roots_done, pass_roots)) / static_cast<double>(pass_roots);
  done /= 2;
  if (run_walk_budget != 0)
    done = std::max(done, static_cast<double>(run_walk_steps) / static_cast<double>(run_walk_budget));
  done = std::min(done, 1.0);
  const int band = MLS_METER_AFTER_ODC - MLS_METER_BEFORE_ODC;
  mls_meter_fine(MLS_METER_BEFORE_ODC + static_cast<int>(band * done));
}

// The run's budget for the network as it is now.
void set_run_walk_budget() {
  std::uint64_t nodes = 0;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) ++nodes;
  std::uint64_t share = 0;
  if (__builtin_mul_overflow(run_walk_per_node, nodes, &share)) share = UINT64_MAX;
  run_walk_budget = std::min(run_walk_limit, share);
}

// Counts a node entered past fanout; true when the budget is spent and the
// node is to be left unwalked.
bool walk_budget_spent() {
  ++cone_walk_steps;
  ++run_walk_steps;
  if (run_walk_steps % kStepsPerReport == 0) report_progress();
  cone_walk_peak = std::max(cone_walk_peak, cone_walk_steps);
  if (cone_walk_steps <= cone_walk_limit && run_walk_steps <= run_walk_budget) return false;
  if (!cone_over_budget) {
    cone_over_budget = true;
    ++cones_over_budget;
  }
  return true;
}

// The frames of the walk running, kept between walks so that a cone does
// not allocate them again.
std::vector<Frame> walk_frames;

// Whether the last term mls_get_reduced_term read was followed to a
// reduction the first scan recorded in the cone (not an exact equivalent).
// Such a reduction holds under the known literals it was made under, some
// of them inputs of the gate the walk is in: the node it leads to is walked
// as a gate of its own, so that its inputs, which the network does not
// give the gate (a node past fanout keeps its terms), are never known
// literals of the gate's other inputs.  Continuing the gate, a product
// reached under a literal of the gate would lend that very literal back,
// and the gate would drop it: AND(s, w) with w = AND(x, u) shared and u
// reducing to the product of s and y under s, would read s as 1 and become
// w, which is not s & w where u is not that product.
bool read_through_recorded = false;

class OdcWalk {
 public:
  // Reduces the node of *target; true when it was reduced (then *target
  // holds the reduction).
  bool run(mls_term* target, int depth, std::int32_t context, int replace) {
    bool value = false;
    frames_.clear();
    all_hit_ = 0;
    follows_ = MLS_NF_REPORTED | (mls_first_pass_through_cone ? 0u : MLS_NF_TMP2);
    root_target_ = target;
    enter(-1, depth, context, replace, &value);
    while (!frames_.empty()) {
      mls_charge(1);
      Frame& f = frames_.back();
      if (f.waiting) {
        f.waiting = false;
        after_input(f);
      }
      step(&value);
    }
    return value;
  }

 private:
  std::vector<Frame>& frames_ = walk_frames;
  mls_term* root_target_ = nullptr;
  // The frames below this index read something that rules out skipping a
  // repeat of their walk.
  std::size_t all_hit_ = 0;

  void hit_all() { all_hit_ = frames_.size(); }

  // Starts the memo and the log again once the log holds more than its
  // limit.  The frames on the stack then keep no memo entry (their ranges
  // began in the old log); the walks entered after it log anew.
  void bound_read_log() {
    if (read_log.size() <= read_log_limit) return;
    hit_all();
    clear_repeats();
  }

  // The flags of a node read that rule out skipping a repeat: a node that
  // reduced as a whole, and in the second scan one that waits for its TMP2
  // to be settled and may yet read as its recorded reduction.
  std::uint32_t follows_ = 0;

  // Notes the term the top frame f read and what it read as.
  void note_read(Frame& f, const mls_term* c) {
    mls_node* m = c->node;
    if (m == nullptr || f.r.node != m || ((f.r.term_flags ^ c->term_flags) & MLS_TF_INVERT) ||
        (m->flags & follows_)) {
      hit_all();
      return;
    }
    log_read(m, f.reads_begin);
    if (m->flags & (MLS_NF_ODC | MLS_NF_GLOBAL)) f.lowest_read = std::min(f.lowest_read, m->work3);
  }
  // The memo key of a walk: its context, its replace value and the gate
  // levels past fanout counted before it.
  static std::uint32_t memo_key(std::int32_t ctx, int replace) {
    return static_cast<std::uint32_t>(ctx) << 16 | static_cast<std::uint32_t>(replace) << 15 |
           static_cast<std::uint32_t>(mls_odc_gate_level_after_fanout);
  }
  // Skips a repeat of a walk that left nothing a second walk would change
  // (see RepeatMemo); the node then reads as not reduced.
  bool skip_repeat(const mls_node* n, std::uint32_t key) {
    RepeatMemo::Range range;
    if (!repeat_memo.find(n, key, &range)) return false;
    if (!reads_alike(range)) return false;
    // The walks above read these nodes too.  A node logged at entry k has
    // been logged at k or later, so the entries from `from` on are in the
    // top walk's range already and only those before it need logging.
    const std::uint32_t from = frames_.back().reads_begin;
    const std::uint32_t stop = std::min(range.end, from);
    for (std::uint32_t k = range.begin; k < stop; ++k) log_read(read_log[k], from);
    ++repeats_skipped;
    return true;
  }

  // T of a frame: its parent's r (frames move as the stack grows, so the
  // parent is named by its index).
  mls_term* target_of(int parent) { return parent < 0 ? root_target_ : &frames_[static_cast<std::size_t>(parent)].r; }

  // Steps 1 to 3 of a node, T being target_of(parent); pushes its frame,
  // or answers at once.  A node walked as a gate of its own (own_gate)
  // never continues the gate of its parent.
  void enter(int parent, int depth, std::int32_t ctx, int replace, bool* value, bool own_gate = false) {
    bound_read_log();
    const mls_term* target = target_of(parent);
    mls_node* n = target->node;
    std::int32_t op = n->op;
    if (mls_is_inverted(*target)) ctx = swap_context(ctx);
    if (n->op == MLS_OP_BUFFER || n->term_count == 1) op = ctx;
    const bool same_gate = ctx != MLS_OP_BUFFER && op == ctx && !own_gate;
    const bool memo =
        skip_repeats && parent >= 0 && depth >= 1 && (same_gate ? ctx == MLS_OP_XOR : replace == 1);
    const std::uint32_t key = memo ? memo_key(ctx, replace) : 0;
    if (!same_gate) {
      ++mls_odc_gate_level;
      if (depth >= fanout_depth_threshold) ++mls_odc_gate_level_after_fanout;
    }
    bool skip =
        mls_odc_gate_level_after_fanout > after_fanout_level_limit || (replace == 0 && !same_gate);
    // A node past fanout left unwalked once the budget is spent; the walks
    // on the stack then read less than a repeat would, so none is kept for
    // skipping.
    if (!skip && depth >= 1 && walk_budget_spent()) {
      skip = true;
      hit_all();
    }
    if (skip) {
      if (replace == 1 && mls_first_pass_through_cone) record_unwalked(n->terms, n->term_count);
      leave(same_gate, depth);
      *value = false;
      return;
    }
    if (memo && skip_repeat(n, key)) {
      leave(same_gate, depth);
      *value = false;
      return;
    }
    // Built in place: a frame copied in just after its fields were written
    // one by one reads them back before the stores complete.
    Frame& f = frames_.emplace_back();
    f.result = mls_term{};
    f.r = mls_term{};
    f.scan = 0;
    f.reduced = false;
    f.waiting = false;
    f.recorded = false;
    f.parent = parent;
    f.node = n;
    f.depth = depth;
    f.op = op;
    f.same_gate = same_gate;
    f.scans = same_gate ? 1 : 2;
    f.replace = same_gate ? replace : 0;
    f.replacing = replace == 1;
    f.hit = !memo;
    // A new gate pushes at its own level; a node continuing an exclusive-or
    // pushes nothing there, its new gates above it.
    f.pushed_inside = same_gate ? mls_odc_gate_level + 1 : mls_odc_gate_level;
    f.reads_begin = static_cast<std::uint32_t>(read_log.size());
    f.memo_key = key;
    f.lowest_read = INT32_MAX;
    prefetch_inputs(n);
    start_scan(f);
  }

  // The walk reads each input's node in turn, and each read is a cache
  // miss on a large network: asking for all of them at once lets the
  // misses overlap instead of following one another.
  static void prefetch_inputs(const mls_node* n) {
    const mls_term* t = n->terms;
    for (int k = 0; k < n->term_count; ++k) {
      if (const mls_node* m = t[k].node) {
        __builtin_prefetch(m);
        __builtin_prefetch(reinterpret_cast<const char*>(m) + 64);
      }
    }
  }

  // Whether the frame's input is the clock or the preset of a register with
  // a clear.  A clock counts by its edges: one that the clear's own release
  // makes (the clock an AND of the clear's inactive level and another
  // signal, say) stores the data.  Read under the clear inactive, as the
  // register's other inputs are, the clock would lose that edge.  A preset
  // matters while the clear is active too: which of the two wins is the
  // part's, and a register given the complement's phase later exchanges
  // them, so a preset reduced under the clear inactive (its term that holds
  // it off while the clear is active dropped) would set the register where
  // the design clears it.  So the clear's literal is marked on the walk's
  // path while either is walked, and not read there.
  static bool clock_or_preset_of_register(const Frame& f) {
    return f.node->is_register != 0 && (f.next == MLS_CLK || f.next == MLS_PRE) && f.node->term_count > MLS_CLR &&
           f.node->terms[MLS_CLR].node != nullptr;
  }

  void start_scan(Frame& f) {
    f.next = 0;
    f.live = 0;
    f.inv = mls_is_inverted(*target_of(f.parent));
    if (f.node->is_register != 0 && f.node->term_count > MLS_CLR) {
      hit_all();
      mls_push_on_odc_stack(&f.node->terms[MLS_CLR], MLS_OP_AND, &f.node->terms[MLS_CLR]);
    }
  }

  // Runs the top frame until it waits for a child (false) or ends (true,
  // its answer in *value).
  bool step(bool* value) {
    Frame& f = frames_.back();
    while (f.next < f.node->term_count && !f.reduced) {
      mls_term* c = &f.node->terms[f.next];
      c->term_flags |= MLS_TF_MARKED;
      if (clock_or_preset_of_register(f)) f.node->terms[MLS_CLR].term_flags |= MLS_TF_MARKED;
      const int met = mls_get_reduced_term(c, &f.r);
      const bool own_gate = read_through_recorded;
      f.recorded = read_through_recorded;
      note_read(f, c);
      mls_node* m = f.r.node;
      if (m != nullptr && !stops_at(m)) {
        f.waiting = true;
        bool child = false;
        const std::size_t before = frames_.size();
        enter(static_cast<int>(before) - 1, f.depth + met, f.op, f.replace, &child, own_gate);
        if (frames_.size() > before) return false;  // f moved with the stack; the child runs first
        f.waiting = false;
      }
      after_input(f);
    }
    if (!f.reduced) collapse(f);
    if (!f.reduced && f.scan + 1 < f.scans) {
      ++f.scan;
      f.replace = 1;
      start_scan(f);
      return false;
    }
    finish(f);
    if (f.replacing && mls_first_pass_through_cone) {
      const int walked = f.replace == 1 ? f.next : 0;
      record_unwalked(f.node->terms + walked, f.node->term_count - walked);
    }
    *value = f.reduced;
    if (f.reduced) hit_all();
    const std::size_t index = frames_.size() - 1;
    // A known literal pushed outside the walk decided what it read.
    if (!f.hit && index >= all_hit_ && f.lowest_read >= f.pushed_inside)
      repeat_memo.add(f.node, f.memo_key, {f.reads_begin, static_cast<std::uint32_t>(read_log.size())});
    if (index > 0) {
      int& lowest = frames_[index - 1].lowest_read;
      lowest = std::min(lowest, f.lowest_read);
    }
    const bool same_gate = f.same_gate;
    const int depth = f.depth;
    frames_.pop_back();
    all_hit_ = std::min(all_hit_, frames_.size());
    leave(same_gate, depth);
    return true;
  }

  // The rest of step 4.3 for the input just reduced.
  void after_input(Frame& f) {
    mls_term* c = &f.node->terms[f.next];
    const mls_term r = f.r;
    // The known literal is what the gate holds: past fanout a node keeps
    // its terms, and an input's recorded reduction holds only under the
    // literals it was made under, which may include the gate's other
    // inputs.  s = !x + e + c with c = !z·!e + z·e + !r continuing the gate
    // and !z·!e recorded as !z under e = 0: known as !z = 0, it would give
    // z = 1, a fact only where e is 0, and e would be reduced under it.
    // Nor is an input of a node continuing the gate past fanout known by
    // its reduction in the walk: that too was made under the gate's other
    // inputs, and the node keeps the input.  In a·b with b = !i4·i0·i6·x
    // shared and x = !i9 ^ a, x reduces to i9 under a = 1; known as i9 = 1,
    // it would reduce a to VCC and leave b, which is 1 where i9 is 0.  An
    // input that reduced to a constant makes nothing known: it may be a
    // state of a machine known busy elsewhere, which is never pushed.
    if (f.depth > 0 && (f.recorded || f.same_gate)) {
      if (c->node != nullptr && r.node != nullptr) mls_push_on_odc_stack(c, f.op, c);
    } else if (r.node != nullptr) {
      mls_push_on_odc_stack(&f.r, f.op, c);
    }
    if (c->node != nullptr && f.replace == 1) {
      if (f.depth == 0) replace_term(f.node, c, f.r);
      mls_set_reduced_new_term(c, &f.r);
    }
    if (f.live == 0) f.result = r;
    if (r.node != nullptr) {
      ++f.live;
    } else if (mls_is_vcc(r)) {
      if (f.op == MLS_OP_OR) {
        f.reduced = true;
        f.result = r;
      } else if (f.op == MLS_OP_XOR) {
        f.inv = !f.inv;
      }
    } else if (f.op == MLS_OP_AND) {
      f.reduced = true;
      f.result = r;
    }
    c->term_flags &= ~MLS_TF_MARKED;
    if (clock_or_preset_of_register(f)) f.node->terms[MLS_CLR].term_flags &= ~MLS_TF_MARKED;
    ++f.next;
  }

  // Step 5: a gate left without inputs, or with one.
  static void collapse(Frame& f) {
    if (f.live == 0 && f.node->op != MLS_OP_NONE) {
      f.reduced = true;
      if (f.op == MLS_OP_XOR) mls_set_gnd(&f.result);
    } else if (f.live == 1 && !is_state_bit(f.node) && !(f.node->flags & MLS_NF_KEEP)) {
      f.reduced = true;
    }
  }

  // Steps 6 and 7.
  void finish(Frame& f) {
    // Recording would only make a node met first here read as met.
    if ((f.node->flags & MLS_NF_TMP1) && f.node->visit_node != mls_current_cone) settle(f.node);
    if (f.inv) mls_invert(&f.result);
    if (f.node->visit_node == mls_current_cone && (f.node->flags & MLS_NF_TMP1)) f.reduced = false;
    if (f.reduced) *target_of(f.parent) = f.result;
  }

  // Step 8.
  static void leave(bool same_gate, int depth) {
    if (same_gate) return;
    mls_pop_odc_stack();
    --mls_odc_gate_level;
    if (depth >= fanout_depth_threshold) --mls_odc_gate_level_after_fanout;
  }
};

void clear_pass_flags() {
  tmp2_nodes.clear();
  unrecorded.clear();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->flags &= ~(MLS_NF_ODC | MLS_NF_GLOBAL | MLS_NF_TMP1 | MLS_NF_TMP2);
    n->aux_terms = nullptr;
    n->visit_node = nullptr;
    n->odc_tmp2_listed = false;
    if (is_state_bit(n)) n->machine->busy = 0;
    for (int i = 0; i < n->term_count; ++i)
      if (n->terms[i].node != nullptr) n->terms[i].term_flags &= ~MLS_TF_MARKED;
  }
}

bool is_cone_root(const mls_node* q) {
  if (q->db_type == DBRT_INPUT) return false;
  return q->fanout > 1 || reduce_logic_off(q) || (q->flags & MLS_NF_HARD);
}

void check_counters() {
  if (mls_odc_stack_depth != 0 || mls_odc_gate_level != 0 || mls_odc_gate_level_after_fanout != 0)
    mls_internal_error("mlsodc", __LINE__);
}

void reduce_cone(mls_node* q) {
  mls_current_cone = q;
  cone_walk_steps = 0;
  cone_over_budget = false;
  new_unwalked_stamp();
  clear_repeats();
  mls_term t{};
  bool reduced = false;
  for (int pass = 1; pass >= 0; --pass) {
    mls_first_pass_through_cone = pass;
    mls_set_term(&t, q, 0);
    OdcWalk walk;
    reduced = walk.run(&t, 0, MLS_OP_BUFFER, 1);
    check_counters();
  }
  end_cone_records();
  const bool whole = t.node == nullptr ||
                     (reduced && !(q->flags & (MLS_NF_BOUNDARY | MLS_NF_KEEP)) && !is_state_bit(q) &&
                      !(t.node->flags & (MLS_NF_CARRY | MLS_NF_CASCADE)));
  if (!whole) return;
  if (t.node == q) mls_internal_error("mlsodc", __LINE__);
  check_new_term(q, t.node);
  q->flags |= MLS_NF_REPORTED;
  q->new_term = t;
}

}  // namespace

void mls_odc_reduce(int mode) {
  mls_top_of_odc_stack = nullptr;
  mls_odc_stack_depth = mls_odc_gate_level = mls_odc_gate_level_after_fanout = 0;
  mls_only_reduce_states = mls_stop_at_fanout_nodes = mode;
  fanout_depth_threshold = 1;
  after_fanout_level_limit = 4;
  mls_current_cone = nullptr;
  run_walk_steps = 0;
  set_run_walk_budget();
  passes_done = 0;
  mls_clear_all_node_flags(MLS_NF_DONE | MLS_NF_ODC | MLS_NF_GLOBAL | MLS_NF_TMP1 | MLS_NF_TMP2 | MLS_NF_TMP3 |
                           MLS_NF_REPORTED);
  mls_do_odc_reduce_pass();
  passes_done = 1;
  mls_garbage_collect();
  mls_reverse_term_order();
  mls_do_odc_reduce_pass();
  passes_done = 2;
  report_progress();
  mls_current_cone = nullptr;
  // The recorded reductions hold within their cones only.
  mls_clear_all_node_flags(MLS_NF_REPORTED);
  mls_init_new_terms_to_self();
  mls_sort_by_dag_order();
}

int mls_do_odc_reduce_pass() {
  mls_init_nodes_for_odc_pass(0);
  // The sets hold for this pass only, however it ends.
  struct PassSets {
    PassSets() { defer_records = build_fanin_sets(); }
    ~PassSets() {
      defer_records = false;
      fanin = FaninSets{};
    }
  } sets;
  pass_roots = pass_roots_done = 0;
  for (const mls_node* q = mls_node_list; q != nullptr; q = q->next) pass_roots += is_cone_root(q) ? 1 : 0;
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(2);
    if (!is_cone_root(q)) continue;
    reduce_cone(q);
    ++pass_roots_done;
    report_progress();
  }
  mls_current_cone = nullptr;
  return 0;
}

int mls_init_nodes_for_odc_pass(int value) {
  clear_pass_flags();
  note_stops();
  return value;
}

int mls_odc_recurse(mls_term* term, int fanout_depth, std::int32_t context, int replace) {
  note_stops();
  cone_walk_steps = run_walk_steps = 0;
  set_run_walk_budget();
  cone_over_budget = false;
  clear_repeats();
  OdcWalk walk;
  return walk.run(term, fanout_depth, context, replace) ? 1 : 0;
}

int mls_get_reduced_term(const mls_term* term, mls_term* out) {
  // Copied field by field: the walk has just set a flag of *term, and one
  // wide load of the whole term right after that narrow store would wait
  // for the store to complete instead of taking the value from it.
  out->term_flags = term->term_flags;
  out->node = term->node;
  int met = 0;
  read_through_recorded = false;
  while (out->node != nullptr) {
    mls_charge(1);
    mls_node* m = out->node;
    // Recording would only clear TMP2: a node without it reads alike.
    if (!mls_first_pass_through_cone && (m->flags & MLS_NF_TMP2)) settle(m);
    const bool inverted = mls_is_inverted(*out);
    if (m->fanout > 1) met = 1;
    bool followed = false;
    const bool recorded =
        !mls_first_pass_through_cone && m->visit_node == mls_current_cone && (m->flags & MLS_NF_TMP2);
    if ((m->flags & MLS_NF_REPORTED) || recorded) {
      if (m->new_term.node == m) mls_internal_error("mlsodc", __LINE__);
      if (recorded && !(m->flags & MLS_NF_REPORTED)) read_through_recorded = true;
      *out = with_inversion(m->new_term, inverted);
      out->term_flags &= MLS_TF_INVERT;
      followed = true;
    }
    const bool on_path = m->aux_terms != nullptr && (m->aux_terms->term_flags & MLS_TF_MARKED);
    if (!on_path) {
      if (m->flags & (MLS_NF_ODC | MLS_NF_GLOBAL)) {
        mls_term known{};
        if (!(m->flags & MLS_NF_ODC)) mls_set_gnd(&known);
        *out = with_inversion(known, inverted);
        settle(m);
        m->flags &= ~MLS_NF_TMP2;
        m->flags |= MLS_NF_TMP1;
        m->visit_node = mls_current_cone;
      } else if (is_state_bit(m) && m->machine->busy && m->machine->odc_node != m &&
                 m->machine->odc_node != nullptr) {
        mls_node* active = m->machine->odc_node;
        settle(m);
        settle(active);
        mls_term inactive{};
        mls_set_gnd(&inactive);
        *out = with_inversion(inactive, inverted != ((m->flags & MLS_NF_ACTIVE_LOW) != 0));
        active->flags &= ~MLS_NF_TMP2;
        active->flags |= MLS_NF_TMP1;
        m->visit_node = mls_current_cone;
      }
    }
    if (out->node == nullptr || !followed) break;
  }
  return met;
}

void mls_push_on_odc_stack(const mls_term* r, std::int32_t context, mls_term* by_term) {
  mls_node* m = r->node;
  if (m == nullptr || (context != MLS_OP_AND && context != MLS_OP_OR)) return;
  if (!(m->flags & (MLS_NF_ODC | MLS_NF_GLOBAL))) {
    m->chain_next = mls_top_of_odc_stack;
    mls_top_of_odc_stack = m;
    m->work3 = mls_odc_gate_level;
    ++mls_odc_stack_depth;
    const bool inverted = mls_is_inverted(*r);
    const bool one = (context == MLS_OP_AND) != inverted;
    m->flags |= one ? MLS_NF_ODC : MLS_NF_GLOBAL;
    if (is_state_bit(m) && m->machine->one_hot) {
      mls_machine* machine = m->machine;
      if (machine->busy) mls_internal_error("mlsodc", __LINE__);
      const bool active_low = (m->flags & MLS_NF_ACTIVE_LOW) != 0;
      const bool active = context == MLS_OP_AND ? inverted == active_low : inverted != active_low;
      if (active) {
        machine->busy = 1;
        machine->odc_level = mls_odc_gate_level;
        machine->odc_term = by_term;
        machine->odc_node = m;
      }
    }
    // The term the literal came from: inside its walk the literal is not
    // read.  A node known already keeps the term it first came from (a gate
    // below pushing it again is inside that term's walk, or inside a walk
    // that must not read it, such as a register's clock).
    m->aux_terms = by_term;
  }
}

void mls_pop_odc_stack() {
  while (mls_top_of_odc_stack != nullptr && mls_top_of_odc_stack->work3 >= mls_odc_gate_level) {
    mls_node* m = mls_top_of_odc_stack;
    m->flags &= ~(MLS_NF_ODC | MLS_NF_GLOBAL);
    if (is_state_bit(m) && m->machine->busy && m->machine->odc_node == m) {
      mls_machine* machine = m->machine;
      if (machine->odc_level < mls_odc_gate_level) mls_internal_error("mlsodc", __LINE__);
      machine->busy = 0;
      machine->odc_level = 0;
      machine->odc_term = nullptr;
      machine->odc_node = nullptr;
    }
    m->work3 = 0;
    m->aux_terms = nullptr;
    mls_top_of_odc_stack = m->chain_next;
    m->chain_next = nullptr;
    --mls_odc_stack_depth;
  }
}

void mls_set_reduced_new_term(const mls_term* term, const mls_term* reduced) {
  mls_node* m = term->node;
  // A node that reduced as a whole keeps its exact equivalent: a reduction
  // that holds in one cone only must not replace it.
  if (m == nullptr) return;
  if (m->flags & MLS_NF_REPORTED) {
    // The walk read the node's equivalent through it: the equivalent is met
    // in the cone as itself, so that a reduction recorded for it elsewhere
    // in the cone, under other known literals, never stands for this read.
    mls_node* e = m->new_term.node;
    if (e != nullptr && e != m && !(e->flags & MLS_NF_REPORTED)) {
      mls_term self{};
      mls_set_term(&self, e, 0);
      mls_set_reduced_new_term(&self, &self);
    }
    return;
  }
  // Met before in the cone, the node ends the same whether it is recorded
  // before or after.
  if (m->visit_node != mls_current_cone) settle(m);
  const mls_term stored = with_inversion(*reduced, mls_is_inverted(*term));
  const bool differs =
      m->new_term.node != stored.node || ((m->new_term.term_flags ^ stored.term_flags) & MLS_TF_INVERT) != 0;
  if ((m->flags & MLS_NF_TMP2) && differs && m->visit_node == mls_current_cone) m->flags &= ~MLS_NF_TMP2;
  if (m->visit_node == mls_current_cone) return;
  m->visit_node = mls_current_cone;
  if (reduced->node == m) {
    m->flags &= ~MLS_NF_TMP2;
  } else if (mls_first_pass_through_cone) {
    m->flags |= MLS_NF_TMP2;
    m->flags &= ~MLS_NF_TMP1;
    list_tmp2(m);
  } else {
    m->flags &= ~MLS_NF_TMP2;
  }
  m->new_term = {stored.term_flags & MLS_TF_INVERT, stored.node};
}

std::size_t mls_odc_set_word_budget(std::size_t words) {
  const std::size_t before = word_budget;
  word_budget = words;
  return before;
}

bool mls_odc_set_repeat_skipping(bool on) {
  const bool before = skip_repeats;
  skip_repeats = on;
  repeats_skipped = 0;
  return before;
}

std::size_t mls_odc_repeats_skipped() { return repeats_skipped; }

std::size_t mls_odc_set_read_log_limit(std::size_t entries) {
  const std::size_t before = read_log_limit;
  read_log_limit = entries;
  read_log_peak = 0;
  return before;
}

std::size_t mls_odc_read_log_peak() { return read_log_peak; }

int mls_replace_term_if_applicable(mls_term* term, const mls_term* reduced) {
  if (term->node == nullptr) return 0;
  if (reduced->node != nullptr && (reduced->node->flags & (MLS_NF_CARRY | MLS_NF_CASCADE))) return 0;
  if (term->node == reduced->node && !((term->term_flags ^ reduced->term_flags) & MLS_TF_INVERT)) return 0;
  --term->node->fanout;
  if (reduced->node != nullptr) ++reduced->node->fanout;
  term->node = reduced->node;
  term->term_flags = (term->term_flags & ~MLS_TF_INVERT) | (reduced->term_flags & MLS_TF_INVERT);
  return 1;
}

mls_odc_walk_budget mls_odc_set_walk_budget(mls_odc_walk_budget budget) {
  const mls_odc_walk_budget before{cone_walk_limit, run_walk_limit, run_walk_per_node};
  cone_walk_limit = budget.per_cone;
  run_walk_limit = budget.per_run;
  run_walk_per_node = budget.per_node;
  cone_walk_peak = 0;
  cones_over_budget = 0;
  return before;
}

std::uint64_t mls_odc_cone_walk_peak() { return cone_walk_peak; }

std::size_t mls_odc_cones_over_budget() { return cones_over_budget; }
