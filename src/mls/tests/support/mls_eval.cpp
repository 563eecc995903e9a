// The oracle of the multi-level synthesis tests (see mls_eval.h).

#include "mls_eval.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "database/db.h"
#include "cmpw/cmp_sequencer.h"
#include "genlib/ge_devname.h"
#include "logsyn/ls_run.h"
#include "ls_oracle.h"
#include "mls/mls_internal.h"

namespace mls_eval {

namespace {

bool is_register_type(std::int32_t t) {
  return t == DBRT_DFFE || t == DBRT_JKFFE || t == DBRT_SRFFE || t == DBRT_TFFE || t == DBRT_DFF;
}
bool is_pad_type(std::int32_t t) { return t == DBRT_INPUT || t == DBRT_BIDIR || t == DBRT_RAM_SLICE; }
bool is_pin_type(std::int32_t t) { return t == DBRT_OUTPUT || t == DBRT_BIDIR; }
bool is_driver_type(std::int32_t t) { return t == DBRT_TRI || t == DBRT_OPNDRN; }

// The next state of a register from its inputs (slots as the network's).
bool next_state(std::int32_t type, bool q, bool in1, bool in2, bool ena) {
  if (!ena) return q;
  switch (type) {
    case DBRT_JKFFE:
      return (in1 && !q) || (!in2 && q);
    case DBRT_SRFFE:
      return (in1 && !q) || (!in2 && q);
    // The second data input is XORed with the first (GND when unused): the
    // toggle of a T flip-flop, the data of a D flip-flop.
    case DBRT_TFFE:
      return (in1 != in2) != q;
    case DBRT_DFFE:
      return in1 != in2;
    default:
      return in1;
  }
}

// --- The network --------------------------------------------------------------------------------

struct STerm {
  int node;  // -1 for a constant
  bool invert;
};

struct SNode {
  std::int32_t op, type, src;
  std::int32_t machine;  // the MACHINE record of a state bit, else 0
  bool active_low;
  bool boundary;
  int cascade;  // the node whose output the cascade gate ANDs in, -1 none
  bool cut_point = false;  // its record is a cut point: it reads as the assignment gives it
  bool named = false;      // the test names its record as a cut point
  // A bidirectional pin and its tri-state buffer, the one's index on the
  // other (-1 for none): a reader of either reads the pin, the buffer's
  // data while it is enabled, else what drives the pin from outside (the
  // pin's cut point).
  int bidir = -1;
  int tri = -1;
  std::vector<STerm> terms;
};

class NetworkModel : public Model {
 public:
  explicit NetworkModel(const Options& options) : options_(options) {
    std::unordered_map<const mls_node*, int> index;
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next)
      index[n] = static_cast<int>(index.size());
    nodes_.resize(index.size());
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      SNode& s = nodes_[static_cast<std::size_t>(index[n])];
      s.op = n->op;
      s.type = n->db_type;
      s.src = n->src_id;
      s.machine = n->db_type == DBRT_STATE && n->machine != nullptr ? n->machine->machine_id : 0;
      if (s.machine != 0) state_bits_.push_back(static_cast<int>(index[n]));
      s.active_low = (n->flags & MLS_NF_ACTIVE_LOW) != 0;
      s.boundary = (n->flags & MLS_NF_BOUNDARY) != 0;
      s.cascade = n->cascade_in != nullptr && index.count(n->cascade_in) ? index[n->cascade_in] : -1;
      for (int i = 0; i < n->term_count; ++i) {
        const mls_term& t = n->terms[i];
        const auto at = t.node != nullptr ? index.find(t.node) : index.end();
        if (t.node != nullptr && at == index.end()) errors_.push_back("a term names a node not on the list");
        s.terms.push_back({at != index.end() ? at->second : -1, (t.term_flags & MLS_TF_INVERT) != 0});
      }
      const bool storage = is_register_type(s.type) || s.type == DBRT_LATCH;
      if (is_pad_type(s.type) || storage || (n->flags & MLS_NF_BOUNDARY)) cuts_.insert(s.src);
    }
    for (std::int32_t c : options_.extra_cuts) cuts_.insert(c);
    for (SNode& s : nodes_) {
      s.cut_point = cuts_.count(s.src) != 0;
      s.named = options_.extra_cuts.count(s.src) != 0;
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      const SNode& pin = nodes_[i];
      if (pin.type != DBRT_BIDIR || pin.terms.empty() || pin.terms[0].node < 0 || pin.terms[0].invert) continue;
      SNode& tri = nodes_[static_cast<std::size_t>(pin.terms[0].node)];
      if (tri.type != DBRT_TRI || tri.terms.size() <= 2) continue;
      tri.bidir = static_cast<int>(i);
      nodes_[i].tri = pin.terms[0].node;
    }
    for (std::size_t i = 0; i < nodes_.size(); ++i) add_keys(static_cast<int>(i));
    for (const auto& [key, list] : owners_) owner_index_[packed(key)] = &list;
    state_.assign(nodes_.size(), 0);
    cut_value_.assign(nodes_.size(), 0);
  }

  std::set<std::int32_t> cuts() const override { return cuts_; }
  std::vector<Key> keys() const override {
    std::vector<Key> k;
    for (const auto& [key, list] : owners_) k.push_back(key);
    return k;
  }
  int count(const Key& key) const override {
    auto at = owner_index_.find(packed(key));
    return at == owner_index_.end() ? 0 : static_cast<int>(at->second->size());
  }
  void assign(const Assignment& values) override {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      if (!nodes_[i].cut_point) continue;
      const auto at = values.find(nodes_[i].src);
      cut_value_[i] = at != values.end() && at->second;
    }
    std::fill(state_.begin(), state_.end(), 0);
  }
  bool value(const Key& key, int occurrence) override {
    const int i = owners(key)[static_cast<std::size_t>(occurrence)];
    const SNode& n = nodes_[static_cast<std::size_t>(i)];
    switch (key.kind) {
      case Kind::kPinData:
        return pin_data(n);
      case Kind::kPinEnable:
        return pin_enable(n);
      case Kind::kNext:
        return storage_next(i);
      case Kind::kClock:
        return term(n, 2);
      case Kind::kClear:
        return !forced(n, n.active_low);
      case Kind::kPreset:
        return !forced(n, !n.active_low);
    }
    return false;
  }
  const std::vector<std::string>& errors() const override { return errors_; }

  // Everything its values are computed from, as bytes: the nodes, cut
  // points, observables and options, the failures met so far, and which
  // nodes read as cut points named by the test as the database stands now.
  std::string fingerprint() const {
    std::string f;
    auto put = [&f](std::int64_t v) { f.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(options_.storage_semantics);
    put(static_cast<std::int64_t>(options_.extra_cuts.size()));
    for (std::int32_t c : options_.extra_cuts) put(c);
    put(static_cast<std::int64_t>(nodes_.size()));
    for (const SNode& n : nodes_) {
      put(n.op);
      put(n.type);
      put(n.src);
      put(n.machine);
      put(n.active_low | n.boundary << 1 | n.cut_point << 2 | named_cut(n) << 3);
      put(n.cascade);
      put(n.bidir);
      put(n.tri);
      put(static_cast<std::int64_t>(n.terms.size()));
      for (const STerm& t : n.terms) put(std::int64_t{t.node} << 1 | t.invert);
    }
    put(static_cast<std::int64_t>(state_bits_.size()));
    for (int i : state_bits_) put(i);
    put(static_cast<std::int64_t>(cuts_.size()));
    for (std::int32_t c : cuts_) put(c);
    put(static_cast<std::int64_t>(owners_.size()));
    for (const auto& [key, list] : owners_) {
      put(static_cast<std::int64_t>(packed(key)));
      put(static_cast<std::int64_t>(list.size()));
      for (int i : list) put(i);
    }
    put(static_cast<std::int64_t>(errors_.size()));
    for (const std::string& e : errors_) f += e + '\n';
    return f;
  }

  // State bits of one machine are one-hot: an assignment giving two of
  // them the value 1 is a state the machine never reaches.
  bool dont_care(const Key& key) override {
    if (key.kind != Kind::kNext) return false;
    const SNode& n = nodes_[static_cast<std::size_t>(owners(key)[0])];
    return is_register_type(n.type) && (forced(n, false) || forced(n, true));
  }
  bool admissible() override {
    std::map<std::int32_t, int> active;
    for (int i : state_bits_)
      if (eval(i) && ++active[nodes_[static_cast<std::size_t>(i)].machine] > 1) return false;
    return true;
  }

 private:
  enum : std::uint8_t { kUnknown = 0, kBusy = 1, kFalse = 2, kTrue = 3 };

  void add_keys(int i) {
    const SNode& n = nodes_[static_cast<std::size_t>(i)];
    auto add = [&](Kind kind) { owners_[{kind, n.src}].push_back(i); };
    if (is_pin_type(n.type)) {
      add(Kind::kPinData);
      add(Kind::kPinEnable);
    } else if (is_register_type(n.type)) {
      for (Kind k : {Kind::kNext, Kind::kClock, Kind::kClear, Kind::kPreset}) add(k);
    } else if (n.type == DBRT_LATCH) {
      add(Kind::kNext);
      add(Kind::kClock);
    } else if (n.type == DBRT_MCELL && n.op == MLS_OP_NONE && n.boundary && !n.terms.empty()) {
      add(Kind::kNext);
    }
  }

  // The nodes that read a key, looked up by hash: the comparison asks for
  // every key in every round.
  static std::uint64_t packed(const Key& key) {
    return std::uint64_t{static_cast<std::uint32_t>(key.kind)} << 32 | static_cast<std::uint32_t>(key.src);
  }
  const std::vector<int>& owners(const Key& key) const {
    const auto at = owner_index_.find(packed(key));
    if (at == owner_index_.end()) throw std::out_of_range("no node reads " + describe(key));
    return *at->second;
  }

  // A node of the list, read as its cut point.
  bool cut(const SNode& n) {
    if (!n.cut_point) {
      if (errors_.size() < 20)
        errors_.push_back("loop through record " + std::to_string(n.src) + " without a cut");
      return false;
    }
    return cut_value_[static_cast<std::size_t>(&n - nodes_.data())] != 0;
  }

  bool slot(const SNode& n, int k) const { return k < static_cast<int>(n.terms.size()); }

  // A register or a macrocell in a cascade chain: its cascade gate acts on
  // its data input.
  static bool chains_its_data(const SNode& n) {
    return n.op == MLS_OP_NONE && (is_register_type(n.type) || n.type == DBRT_MCELL);
  }
  // What the cascade gate of node n passes on: the output of its cell's
  // table ANDed with the chain before it (a register's data, not its output).
  bool chain_value(int i) {
    const SNode& n = nodes_[static_cast<std::size_t>(i)];
    if (!chains_its_data(n)) return eval(i);
    return term(n, 0) && cascade_value(n);
  }
  bool cascade_value(const SNode& n) { return n.cascade < 0 || chain_value(n.cascade); }

  // Whether the asynchronous inputs force the stored value to 1 (one) or
  // to 0: a clear or preset asserted, or a load asserted with that data.
  bool forced(const SNode& n, bool one) {
    if (!(one ? term(n, 4) : term(n, 3))) return true;
    return !term(n, MLS_ALOAD) && term(n, MLS_ADATA) == one;
  }

  // A node of a record the test names as a cut point reads as that point.
  bool named_cut(const SNode& n) const {
    return n.named && db_is_valid_record(n.src) && db_ptr(n.src)->type == n.type;
  }

  // The slot of the j-th fanin node n needs before its own value, -1 past
  // the last (asked for one at a time, so that no list is built per node).
  int needed(const SNode& n, std::size_t j) const {
    if (named_cut(n)) return -1;
    switch (n.op) {
      case MLS_OP_AND:
      case MLS_OP_OR:
      case MLS_OP_XOR:
        return j < n.terms.size() ? static_cast<int>(j) : -1;
      case MLS_OP_BUFFER:
        return j == 0 ? 0 : -1;
      default:
        break;
    }
    if (n.tri >= 0) return j == 0 ? 0 : -1;
    if (is_pad_type(n.type)) return -1;
    if (is_register_type(n.type)) {
      static constexpr int kStorage[] = {3, 4, MLS_ADATA, MLS_ALOAD};
      return options_.storage_semantics && j < std::size(kStorage) ? kStorage[j] : -1;
    }
    if (n.type == DBRT_LATCH) return options_.storage_semantics && j < 2 ? static_cast<int>(2 * j) : -1;
    if (n.bidir >= 0) return j < 2 ? static_cast<int>(2 * j) : -1;
    return j == 0 ? 0 : -1;
  }

  bool known(int i) const { return state_[static_cast<std::size_t>(i)] >= kFalse; }

  bool term_value(const STerm& t) {
    if (t.node < 0) return !t.invert;
    const std::uint8_t s = state_[static_cast<std::size_t>(t.node)];
    const bool v = s >= kFalse ? s == kTrue : cut(nodes_[static_cast<std::size_t>(t.node)]);
    return v != t.invert;
  }

  bool compute(const SNode& n) {
    if (named_cut(n)) return cut(n);
    if (chains_its_data(n) && n.type != DBRT_MCELL) return compute_logic(n);
    return compute_logic(n) && cascade_value(n);
  }

  bool compute_logic(const SNode& n) {
    auto tv = [&](int k) { return slot(n, k) ? term_value(n.terms[static_cast<std::size_t>(k)]) : true; };
    switch (n.op) {
      case MLS_OP_AND: {
        bool v = true;
        for (const STerm& t : n.terms) v = v && term_value(t);
        return v;
      }
      case MLS_OP_OR: {
        bool v = false;
        for (const STerm& t : n.terms) v = term_value(t) || v;
        return v;
      }
      case MLS_OP_XOR: {
        bool v = false;
        for (const STerm& t : n.terms) v = v != term_value(t);
        return v;
      }
      case MLS_OP_BUFFER:
        return tv(0);
      default:
        break;
    }
    if (n.tri >= 0) return tv(0);
    if (is_pad_type(n.type)) return cut(n);
    if (is_register_type(n.type)) {
      const bool q = cut(n) != n.active_low;
      if (!options_.storage_semantics) return q;
      if (!tv(3)) return false;
      if (!tv(4)) return true;
      if (!tv(MLS_ALOAD)) return tv(MLS_ADATA);
      return q;
    }
    if (n.type == DBRT_LATCH) return options_.storage_semantics && tv(2) ? tv(0) : cut(n);
    if (n.bidir >= 0) return tv(2) ? tv(0) : cut(nodes_[static_cast<std::size_t>(n.bidir)]);
    return tv(0);
  }

  // The value of node i, its fanins first from an explicit stack; a fanin
  // on the stack (a loop) reads as its cut point.  The stack is the model's
  // own, kept between calls: a node's value may ask for another's (a
  // cascade chain), which works above this call's frames.
  bool eval(int root) {
    if (known(root)) return state_[static_cast<std::size_t>(root)] == kTrue;
    const std::size_t base = stack_.size();
    auto push = [&](int i) {
      state_[static_cast<std::size_t>(i)] = kBusy;
      stack_.push_back({i, 0});
    };
    push(root);
    while (stack_.size() > base) {
      Frame& f = stack_.back();
      const SNode& n = nodes_[static_cast<std::size_t>(f.node)];
      if (const int k = needed(n, f.next); k >= 0) {
        ++f.next;
        if (!slot(n, k)) continue;
        const int c = n.terms[static_cast<std::size_t>(k)].node;
        if (c >= 0 && state_[static_cast<std::size_t>(c)] == kUnknown) push(c);
        continue;
      }
      const int i = f.node;
      if (n.cascade >= 0 && state_[static_cast<std::size_t>(n.cascade)] == kUnknown && !chains_its_data(n) &&
          !chains_its_data(nodes_[static_cast<std::size_t>(n.cascade)])) {
        push(n.cascade);
        continue;
      }
      state_[static_cast<std::size_t>(i)] = compute(n) ? kTrue : kFalse;
      stack_.pop_back();
    }
    return state_[static_cast<std::size_t>(root)] == kTrue;
  }

  bool term(const SNode& n, int k) {
    if (!slot(n, k)) return true;
    const STerm& t = n.terms[static_cast<std::size_t>(k)];
    if (t.node >= 0) eval(t.node);
    return term_value(t);
  }

  bool pin_data(const SNode& n) {
    if (n.terms.empty()) return false;
    const STerm& t = n.terms[0];
    if (t.node >= 0 && is_driver_type(nodes_[static_cast<std::size_t>(t.node)].type))
      return term(nodes_[static_cast<std::size_t>(t.node)], 0) != t.invert;
    return term(n, 0);
  }

  bool pin_enable(const SNode& n) {
    if (n.terms.empty()) return true;
    const STerm& t = n.terms[0];
    if (t.node >= 0 && nodes_[static_cast<std::size_t>(t.node)].type == DBRT_TRI)
      return term(nodes_[static_cast<std::size_t>(t.node)], 2);
    return true;
  }

  bool storage_next(int i) {
    const SNode& n = nodes_[static_cast<std::size_t>(i)];
    if (n.type == DBRT_MCELL) return term(n, 0) && cascade_value(n);
    const bool q = cut(n) != n.active_low;
    if (n.type == DBRT_LATCH) return term(n, 2) ? term(n, 0) : q;
    const bool ena = n.type == DBRT_DFF ? true : term(n, 5);
    const bool second = slot(n, 1) ? term(n, 1) : false;
    bool next = next_state(n.type, q, term(n, 0) && cascade_value(n), second, ena);
    // A synchronous load (active low) takes the load data, a synchronous
    // clear (active low) gives 0.
    if (n.type == DBRT_DFFE && ena) {
      if (!term(n, MLS_SLOAD)) next = term(n, MLS_ADATA);
      if (!term(n, MLS_SCLR)) next = false;
    }
    return next != n.active_low;
  }

  Options options_;
  std::vector<SNode> nodes_;
  std::vector<int> state_bits_;
  std::set<std::int32_t> cuts_;
  std::map<Key, std::vector<int>> owners_;
  std::unordered_map<std::uint64_t, const std::vector<int>*> owner_index_;
  std::vector<std::uint8_t> cut_value_;  // by node: the value of its cut point
  std::vector<std::uint8_t> state_;
  struct Frame {
    int node;
    std::size_t next;  // the next of the node's needed fanins
  };
  std::vector<Frame> stack_;
  std::vector<std::string> errors_;
};

// --- Records read by ls_oracle ------------------------------------------------------------------------

// A model over records: the cut points are records (or, for the cells,
// the cells standing for records), evaluated by ls_oracle.
class RecordModel : public Model {
 public:
  std::set<std::int32_t> cuts() const override {
    std::set<std::int32_t> c;
    for (const auto& [src, record] : cut_record_) c.insert(src);
    return c;
  }
  std::vector<Key> keys() const override {
    std::vector<Key> k;
    for (const auto& [key, record] : owners_) k.push_back(key);
    return k;
  }
  int count(const Key& key) const override { return owners_.count(key) ? 1 : 0; }
  void assign(const Assignment& values) override {
    auto given = [&](std::int32_t src) {
      auto at = values.find(src);
      return at != values.end() && at->second;
    };
    for (std::size_t k = 0; k < order_.size(); ++k) ev_->set_input(k, given(order_[k]));
    // A bidirectional pin's readers read the pin: its buffer's data while
    // the buffer is enabled, else the value from outside.  The data and
    // enable may read pins too, so the values settle over a few rounds.
    for (std::size_t round = 0; round <= feedback_.size(); ++round) {
      bool changed = false;
      for (const Feedback& f : feedback_) {
        const bool v = value({Kind::kPinEnable, f.pin}, 0) ? value({Kind::kPinData, f.pin}, 0) : given(f.pin);
        if (v != ev_->value(f.record)) {
          ev_->set_input(f.input, v);
          changed = true;
        }
      }
      if (!changed) break;
    }
  }
  const std::vector<std::string>& errors() const override { return ev_->errors(); }

 protected:
  // The record a bidirectional pin's readers read (the database's tri-state
  // buffer, the pin's cell), and its input of the evaluator.
  struct Feedback {
    std::int32_t pin, record;
    std::size_t input;
  };

  void finish(const Options& options) {
    for (std::int32_t c : options.extra_cuts)
      if (!cut_record_.count(c)) cut_record_[c] = c;
    std::vector<std::int32_t> inputs;
    for (const auto& [src, record] : cut_record_) {
      order_.push_back(src);
      inputs.push_back(record);
    }
    for (Feedback& f : feedback_) {
      const auto at = std::find(inputs.begin(), inputs.end(), f.record);
      f.input = static_cast<std::size_t>(at - inputs.begin());
      if (at == inputs.end()) inputs.push_back(f.record);
    }
    ev_ = std::make_unique<ls_oracle::Evaluator>(inputs);
  }
  // A signal id as the network reads it: 0 is GND at slot 1, else VCC.
  bool signal(std::int32_t id, int slot) {
    if (id == 0) return slot != 1;
    if (id == 9) return false;
    return ev_->value(id);
  }

  std::map<std::int32_t, std::int32_t> cut_record_;  // record id -> the record evaluated
  std::vector<Feedback> feedback_;
  std::vector<std::int32_t> order_;
  std::map<Key, std::int32_t> owners_;
  std::unique_ptr<ls_oracle::Evaluator> ev_;
};

class DatabaseModel : public RecordModel {
 public:
  explicit DatabaseModel(const Options& options) {
    for (std::int32_t id = DB_FIRST_ID; id < db_get_last_record(); ++id) {
      if (!db_is_valid_record(id)) continue;
      const std::int32_t t = db_ptr(id)->type;
      if (is_pad_type(t) || is_register_type(t) || t == DBRT_LATCH) cut_record_[id] = id;
      auto add = [&](Kind kind) { owners_[{kind, id}] = id; };
      if (is_pin_type(t)) {
        add(Kind::kPinData);
        add(Kind::kPinEnable);
      } else if (is_register_type(t)) {
        for (Kind k : {Kind::kNext, Kind::kClock, Kind::kClear, Kind::kPreset}) add(k);
      } else if (t == DBRT_LATCH) {
        add(Kind::kNext);
        add(Kind::kClock);
      }
      // The readers of a bidirectional pin read the pin or its tri-state
      // buffer.
      const std::int32_t d = t == DBRT_BIDIR ? *db_source(db_ptr(id), 0) : 0;
      if (d >= DB_FIRST_ID && db_ptr(d)->type == DBRT_TRI) {
        feedback_.push_back({id, id, 0});
        feedback_.push_back({id, d, 0});
      }
    }
    finish(options);
  }

  bool value(const Key& key, int) override {
    const std::int32_t id = key.src;
    const std::int32_t type = db_ptr(id)->type;
    auto source = [&](std::int32_t record, int k) { return signal(*db_source(db_ptr(record), k), k); };
    auto driver = [&]() -> std::int32_t {
      const std::int32_t d = DB_ABS(*db_source(db_ptr(id), 0));
      return d >= DB_FIRST_ID && is_driver_type(db_ptr(d)->type) ? d : 0;
    };
    switch (key.kind) {
      case Kind::kPinData:
        if (const std::int32_t d = driver()) return source(d, 0) != (*db_source(db_ptr(id), 0) < 0);
        return source(id, 0);
      case Kind::kPinEnable:
        if (const std::int32_t d = driver(); d != 0 && db_ptr(d)->type == DBRT_TRI) return source(d, 2);
        return true;
      case Kind::kNext: {
        const bool q = ev_->value(id);
        if (type == DBRT_LATCH) return source(id, 2) ? source(id, 0) : q;
        const bool ena = type == DBRT_DFF ? true : source(id, 5);
        return next_state(type, q, source(id, 0), source(id, 1), ena);
      }
      case Kind::kClock:
        return source(id, 2);
      case Kind::kClear:
        return source(id, 3);
      case Kind::kPreset:
        return source(id, 4);
    }
    return false;
  }
};

class CellModel : public RecordModel {
 public:
  ~CellModel() override { ge_close_ddf(&device_); }
  explicit CellModel(const Options& options) {
    // The part's device record, for the inversions its register inputs
    // take (the run's own record is closed when the run ends).
    if (const char* name = ls_device_name_or_family(cmp_get_synthesis_device(0))) ge_open_ddf(&device_, name);
    if (options.alter_device) options.alter_device(device_);
    for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;) {
      const db_rdf* r = db_rec<db_rdf>(c);
      const std::int32_t pin = r->pin_id, reg = r->reg_id;
      if (pin != 0 && is_pad_type(db_ptr(pin)->type)) cut_record_[pin] = c;
      if (reg != 0 && (is_register_type(r->resource) || r->resource == DBRT_LATCH)) cut_record_[reg] = c;
      // A record the test cuts is cut at the cell that implements it.
      if (reg != 0 && options.extra_cuts.count(reg)) cut_record_[reg] = c;
      if (pin != 0 && is_pin_type(db_ptr(pin)->type)) {
        owners_[{Kind::kPinData, pin}] = c;
        owners_[{Kind::kPinEnable, pin}] = c;
      }
      if (reg != 0 && is_register_type(r->resource))
        for (Kind k : {Kind::kNext, Kind::kClock, Kind::kClear, Kind::kPreset}) owners_[{k, reg}] = c;
      // The readers of a bidirectional pin read its cell; a register in
      // the cell is the cell's own value.
      const bool storage = reg != 0 && (is_register_type(r->resource) || r->resource == DBRT_LATCH);
      if (pin != 0 && db_ptr(pin)->type == DBRT_BIDIR && !storage) feedback_.push_back({pin, c, 0});
    }
    // A record cut in the design (a loop closed through a buffer) is cut at
    // the cell written for it.
    for (std::int32_t id : options.extra_cuts) {
      if (cut_record_.count(id) || !db_is_valid_record(id)) continue;
      const std::int32_t cell = db_rec<db_node>(id)->rdf_id;
      if (cell != 0) cut_record_[id] = cell;
    }
    finish(options);
  }

  bool value(const Key& key, int) override {
    const std::int32_t c = owners_.at(key);
    // A cell keeps its inputs as the part takes them: an input the part's
    // description inverts, on any family, is stored complemented (a
    // look-up-table cell's data through its mask).  A pin sharing the cell
    // of a register (or of a record the test cuts) shows that record's
    // value.
    const db_rdf* r = db_rec<db_rdf>(c);
    const bool pterm = device_.lc_ports != nullptr && !(device_.hdr.flags & MLS_DDF_LUT);
    auto inverted = [&](int k) { return ge_force_invert(&device_, static_cast<int>(r->rdf_bits), k) != 0; };
    auto eq = [&](int k) {
      // No second XOR input is GND.
      if (pterm && k == 1 && r->input_eqs[1] == 0) return false;
      return ls_oracle::cell_input(*ev_, c, k) != inverted(k);
    };
    auto lut_data = [&]() { return ls_oracle::cell_data(*ev_, c) != inverted(0); };
    const auto cut_at = cut_record_.find(r->reg_id);
    const bool shares_register = pterm && r->reg_id != 0 && cut_at != cut_record_.end() && cut_at->second == c;
    switch (key.kind) {
      case Kind::kPinData: {
        if (pterm) return shares_register ? ev_->value(c) : eq(0) != eq(1);
        // A pin written in its register's cell gives the register's output.
        if (ls_oracle::is_lut_cell(c) && r->reg_id != 0 && is_register_type(r->resource)) return ev_->value(c);
        return lut_data();
      }
      case Kind::kPinEnable:
        return eq(MLS_OE);
      case Kind::kNext:
        if (!eq(MLS_CLKEN)) return ev_->value(c);
        return pterm ? eq(0) != eq(1) : lut_data();
      case Kind::kClock:
        return eq(MLS_CLK);
      case Kind::kClear:
        return eq(MLS_CLR);
      case Kind::kPreset:
        return eq(MLS_PRE);
    }
    return false;
  }

 private:
  ddf device_{};
};

}  // namespace

std::string describe(const Key& key) {
  static const char* const kNames[] = {
      "data of pin", "output enable of pin", "next state of", "clock of", "clear of", "preset of"};
  return std::string(kNames[static_cast<int>(key.kind)]) + " record " + std::to_string(key.src);
}

std::unique_ptr<Model> network_model(const Options& options) {
  return std::make_unique<NetworkModel>(options);
}
std::string fingerprint(const Model& model) {
  const auto* network = dynamic_cast<const NetworkModel*>(&model);
  return network != nullptr ? network->fingerprint() : std::string();
}
std::unique_ptr<Model> database_model(const Options& options) {
  return std::make_unique<DatabaseModel>(options);
}
std::unique_ptr<Model> cell_model(const Options& options) { return std::make_unique<CellModel>(options); }

std::string compare(Model& reference, Model& now, int samples, int exhaustive_limit) {
  std::set<std::int32_t> cut_set = reference.cuts();
  for (std::int32_t c : now.cuts()) cut_set.insert(c);
  const std::vector<std::int32_t> cuts(cut_set.begin(), cut_set.end());
  const std::vector<Key> keys = now.keys();
  for (const Key& k : keys)
    if (reference.count(k) == 0) return describe(k) + " is not in the reference";
  // How often each key occurs, and whether the reference has its clear: the
  // same in every round.
  std::vector<int> occurrences;
  std::vector<bool> has_clear;
  for (const Key& k : keys) {
    occurrences.push_back(now.count(k));
    has_clear.push_back(k.kind == Kind::kPreset && reference.count({Kind::kClear, k.src}) != 0);
  }
  // Both models hold the assignment already (the values they computed for
  // the admissibility check stand).
  auto differs = [&]() -> std::string {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const Key& k = keys[i];
      if (reference.dont_care(k)) continue;
      // A register whose clear acts ignores its preset.
      if (has_clear[i] && !reference.value({Kind::kClear, k.src}, 0)) continue;
      for (int o = 0; o < occurrences[i]; ++o)
        if (now.value(k, o) != reference.value(k, 0)) return describe(k) + " differs";
    }
    return "";
  };
  auto errors = [&]() -> std::string {
    if (!reference.errors().empty()) return "reference: " + reference.errors().front();
    if (!now.errors().empty()) return now.errors().front();
    return "";
  };
  const bool exhaustive = cuts.size() <= static_cast<std::size_t>(exhaustive_limit);
  std::mt19937_64 rng(0x6d6c73);
  const std::uint64_t rounds =
      exhaustive ? std::uint64_t{1} << cuts.size() : static_cast<std::uint64_t>(samples);
  Assignment a;
  for (std::uint64_t r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < cuts.size(); ++k)
      a[cuts[k]] = exhaustive ? ((r >> k) & 1) != 0 : (rng() & 1) != 0;
    reference.assign(a);
    now.assign(a);
    if (!reference.admissible() || !now.admissible()) continue;
    std::string d = differs();
    if (d.empty()) d = errors();
    if (!d.empty()) {
      std::string at;
      for (std::int32_t c : cuts) at += " " + std::to_string(c) + "=" + (a[c] ? "1" : "0");
      return d + " at" + at;
    }
  }
  return errors();
}

std::string check_links() {
  std::unordered_set<const mls_node*> live;
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) live.insert(n);
  auto bad = [&](const mls_node* p) { return p != nullptr && !live.count(p); };
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const std::string at = "node " + std::to_string(n->id) + ": ";
    if (n->terms == nullptr || !(n->terms[n->term_count].term_flags & MLS_TF_END))
      return at + "term array not ended";
    for (int i = 0; i < n->term_count; ++i)
      if (bad(n->terms[i].node)) return at + "term " + std::to_string(i) + " names a deleted node";
    for (const mls_node* p : {n->cascade_in, n->cascade_out, n->carry_in, n->carry_out, n->sum_out,
                              n->carry_dual, n->lut_carry_in, n->inverted_twin, n->dual_io, n->tri_pin,
                              n->auto_cascade_in, n->auto_cascade_root})
      if (bad(p)) return at + "a link names a deleted node";
    for (const mls_support_set* s : {&n->support, &n->shared})
      for (int i = 0; i < s->count; ++i)
        if (bad(s->nodes[i])) return at + "a support member is a deleted node";
  }
  return "";
}

}  // namespace mls_eval
