// The oracle of the synthesis tests (see ls_oracle.h).

#include "ls_oracle.h"

#include <random>

#include "database/db.h"

namespace ls_oracle {

namespace {

enum class Op { kAnd, kOr, kXor, kTokens, kLut, kUnknown };

struct Node {
  Op op = Op::kUnknown;
  std::vector<std::int32_t> children;  // of a look-up table: its LutInput signals, 0 absent
  bool invert = false;
  std::uint32_t mask = 0;
  std::uint32_t mode = 0;  // a look-up-table cell's mode bits
};

// The combinational output of a look-up-table cell (what its cascade gate
// passes on), even when the cell's register output is a cut point.
constexpr std::int32_t kCombinational = 0x40000000;

bool is_buffer_cell(int type) {
  switch (type) {
    case DBRT_SOFT: case DBRT_MCELL: case DBRT_LCELL: case DBRT_GLOBAL: case DBRT_CARRY: case DBRT_CASCADE:
    case DBRT_SCLK: case DBRT_PRIMITIVE_1: case DBRT_TRI: case DBRT_OPNDRN:
      return true;
    default:
      return false;
  }
}

void add_nonzero(Node& n, std::int32_t id) {
  if (id != 0) n.children.push_back(id);
}

// The signals a look-up-table cell reads: its four positions a to d, its
// register output f (counter mode), its carry-in and its cascade input.
enum LutInput { kA, kB, kC, kD, kF, kCin, kCascade, kLutInputs };

// The signals of a cell as its mode wires them.  A carry cell takes a and
// b (in counter mode the inverted register output of its partner in place
// of a) and the carry-in from the cell before it; a sum cell reads the
// carry-in of its carry partner; any cell but a carry cell ANDs the output
// of a cascade cell before it.
std::vector<std::int32_t> lut_signals(std::int32_t id) {
  const db_rdf* r = db_rec<db_rdf>(id);
  std::vector<std::int32_t> in(kLutInputs, 0);
  const bool counter = (r->mode_bits & DB_RDF_COUNTER) != 0;
  if (r->mode_bits & DB_RDF_CARRY) {
    in[kA] = counter ? 0 : r->lut_inputs[0];
    in[kB] = r->lut_inputs[1];
    in[kF] = counter ? r->dual_carry_id : 0;
    in[kCin] = r->lender;
    return in;
  }
  for (int k = 0; k < 4; ++k) in[static_cast<std::size_t>(k)] = r->lut_inputs[k];
  if (counter) in[kF] = id;
  const std::int32_t dual = r->dual_carry_id;
  if ((r->mode_bits & DB_RDF_SUM) && dual >= DB_FIRST_ID && db_is_valid_record(dual))
    in[kCin] = db_rec<db_rdf>(dual)->lender;
  const std::int32_t lender = r->lender;
  if (lender >= DB_FIRST_ID && db_is_valid_record(lender) && (db_rec<db_rdf>(lender)->mode_bits & DB_RDF_CASCADE))
    in[kCascade] = kCombinational + lender;
  return in;
}

// What a look-up-table cell gives for its signals' values (an absent
// signal reads high): a carry cell its carry from the low byte of the
// mask; a counter cell the load data while its active-low load (d) is
// low, else its count from the high byte; any other cell the entry of the
// whole mask, a sum cell reading its carry-in inverted.  A synchronous
// clear (b low) gives 0 and a cascade input is ANDed in.
bool lut_output(std::uint32_t mask, std::uint32_t mode, const std::vector<std::int32_t>& in,
                const std::function<bool(std::int32_t)>& value) {
  auto high = [&](int k) { return in[static_cast<std::size_t>(k)] == 0 || value(in[static_cast<std::size_t>(k)]); };
  auto low = [&](int k) { return !high(k); };
  auto bit = [](std::uint32_t table, int index) { return ((table >> index) & 1u) != 0; };
  const bool counter = (mode & DB_RDF_COUNTER) != 0, sum = (mode & DB_RDF_SUM) != 0;
  bool out;
  if (mode & DB_RDF_CARRY) {
    return bit(mask & 0xFFu, 4 * high(kCin) + 2 * high(kB) + (counter ? low(kF) : high(kA)));
  } else if ((mode & DB_RDF_SYNC_CLR) && low(kB)) {
    out = false;
  } else if (counter) {
    out = low(kD) ? high(kC) : bit((mask >> 8) & 0xFFu, 4 * (sum ? low(kCin) : high(kC)) + 2 * high(kA) + low(kF));
  } else {
    out = bit(mask & 0xFFFFu, 8 * high(kD) + 4 * (sum ? low(kCin) : high(kC)) + 2 * high(kB) + high(kA));
  }
  return out && high(kCascade);
}

Node describe_lut(std::int32_t id) {
  const db_rdf* r = db_rec<db_rdf>(id);
  Node n;
  n.op = Op::kLut;
  n.mask = static_cast<std::uint32_t>(r->lut_mask) & 0xFFFFu;
  n.mode = r->mode_bits;
  n.children = lut_signals(id);
  return n;
}

Node describe(std::int32_t id) {
  if (id >= kCombinational) return describe_lut(id - kCombinational);
  Node n;
  int type = db_ptr(id)->type;
  const db_record_info_t& info = db_record_info_array[type];
  if (type == DBRT_DB_EQUATION) {
    n.op = Op::kOr;
    for (const std::int32_t* p = db_tail<std::int32_t>(db_rec<db_db_equation>(id)); *p != 0; ++p) add_nonzero(n, *p);
  } else if (type == DBRT_PTERM) {
    n.op = Op::kAnd;
    for (const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(id)); *f != 0; ++f) add_nonzero(n, *f);
  } else if (type == DBRT_STATE) {
    // A state is active when the state bits hold its code: its product term.
    n.op = Op::kAnd;
    add_nonzero(n, db_rec<db_state>(id)->pterm_id);
  } else if (type == DBRT_EQUATION) {
    n.op = Op::kTokens;
    for (const std::int32_t* t = db_tail<std::int32_t>(db_rec<db_equation>(id)); *t != 0; ++t)
      if (DB_ABS(*t) >= DB_FIRST_ID) n.children.push_back(*t);
  } else if (info.flags & DB_LOGIC_GATE) {
    n.op = info.logic_class == 3 ? Op::kOr : info.logic_class == 4 ? Op::kXor : Op::kAnd;
    n.invert = (info.flags & DB_INVERTED_OUTPUT) != 0;
    for (int k = 0; k < info.inputs; ++k) add_nonzero(n, *db_source(db_ptr(id), k));
  } else if (type == DBRT_EXP) {
    n.op = Op::kAnd;
    n.invert = true;
    add_nonzero(n, *db_source(db_ptr(id), 0));
  } else if (is_buffer_cell(type)) {
    n.op = Op::kXor;
    add_nonzero(n, *db_source(db_ptr(id), 0));
    add_nonzero(n, *db_source(db_ptr(id), 1));
  } else if (type == DBRT_OUTPUT) {
    n.op = Op::kAnd;
    add_nonzero(n, *db_source(db_ptr(id), 0));
  } else if (type == DBRT_RDF && is_lut_cell(id)) {
    return describe_lut(id);
  } else if (type == DBRT_RDF) {
    n.op = Op::kXor;
    add_nonzero(n, db_rec<db_rdf>(id)->input_eqs[0]);
    add_nonzero(n, db_rec<db_rdf>(id)->input_eqs[1]);
  }
  return n;
}

// Infix evaluation of a token list: AND binds tighter than XOR, XOR than OR
// (by the magnitude of the code); the sign of an operator gives its meaning.
class TokenParser {
 public:
  TokenParser(const std::int32_t* list, Evaluator& ev) : t_(list), ev_(ev) {}
  bool parse() { return binary(0); }

 private:
  static int precedence(int code) {
    switch (code < 0 ? -code : code) {
      case LS_TOK_AND: return 4;
      case LS_TOK_XOR: return 3;
      case LS_TOK_OR: return 2;
      default: return -1;
    }
  }
  static bool apply(int op, bool a, bool b) {
    switch (op) {
      case LS_TOK_AND: case -LS_TOK_OR: return a && b;
      case LS_TOK_OR: case -LS_TOK_AND: return a || b;
      case LS_TOK_XOR: return a != b;
      default: return a == b;
    }
  }
  bool binary(int min) {
    bool lhs = unary();
    while (*t_ != 0 && precedence(*t_) >= 0 && precedence(*t_) >= min) {
      int op = *t_++;
      bool rhs = binary(precedence(op) + 1);
      lhs = apply(op, lhs, rhs);
    }
    return lhs;
  }
  bool unary() {
    if (*t_ == LS_TOK_NOT_PREFIX) {
      ++t_;
      return !unary();
    }
    bool v = primary();
    while (*t_ == LS_TOK_NOT_POSTFIX) {
      ++t_;
      v = !v;
    }
    return v;
  }
  bool primary() {
    if (*t_ == LS_TOK_OPEN) {
      ++t_;
      bool v = binary(0);
      if (*t_ == LS_TOK_CLOSE) ++t_;
      return v;
    }
    return ev_.value(*t_++);
  }

  const std::int32_t* t_;
  Evaluator& ev_;
};

}  // namespace

Evaluator::Evaluator(std::vector<std::int32_t> inputs) : inputs_(std::move(inputs)) {
  for (std::int32_t id : inputs_) input_value_[id] = false;
}

void Evaluator::set_bits(std::uint64_t bits) {
  for (std::size_t k = 0; k < inputs_.size() && k < 64; ++k) input_value_[inputs_[k]] = (bits >> k) & 1;
  ++generation_;
}

void Evaluator::set_input(std::size_t k, bool value) {
  input_value_[inputs_[k]] = value;
  ++generation_;
}

void Evaluator::fail(const std::string& text) {
  if (errors_.size() < 20) errors_.push_back(text);
}

bool Evaluator::value(std::int32_t id) {
  if (id == DB_VCC_ID) return true;
  if (id == DB_GND_ID) return false;
  if (id == 0) {
    fail("signal 0 evaluated");
    return false;
  }
  bool v = record(DB_ABS(id));
  return id < 0 ? !v : v;
}

// Evaluates a record without recursion: the records it reads are evaluated
// first from an explicit stack.
bool Evaluator::record(std::int32_t id) {
  struct Frame {
    std::int32_t id;
    Node node;
    bool expanded;
  };
  auto known = [&](std::int32_t r) -> int {
    auto in = input_value_.find(r);
    if (in != input_value_.end()) return in->second;
    auto m = memo_.find(r);
    return m != memo_.end() && m->second.first == generation_ ? m->second.second : -2;
  };
  if (int k = known(id); k >= 0) return k != 0;
  std::vector<Frame> stack{{id, {}, false}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (known(f.id) >= 0) {
      stack.pop_back();
      continue;
    }
    if (!f.expanded) {
      const std::int32_t rec = f.id >= kCombinational ? f.id - kCombinational : f.id;
      if (rec < DB_FIRST_ID || !db_is_valid_record(rec)) {
        fail("record " + std::to_string(f.id) + " does not exist");
        memo_[f.id] = {generation_, 0};
        continue;
      }
      f.node = describe(f.id);
      f.expanded = true;
      memo_[f.id] = {generation_, -1};
      if (f.node.op == Op::kUnknown) {
        fail("record " + std::to_string(f.id) + " of type " + std::to_string(db_ptr(f.id)->type) +
             " is no listed input");
        memo_[f.id] = {generation_, 0};
        continue;
      }
      std::vector<std::int32_t> children = f.node.children;
      for (auto c = children.rbegin(); c != children.rend(); ++c) {
        std::int32_t r = DB_ABS(*c);
        if (r < DB_FIRST_ID) continue;
        int k = known(r);
        if (k == -1) {
          fail("combinational loop through record " + std::to_string(r));
          continue;
        }
        if (k == -2) stack.push_back({r, {}, false});
      }
      continue;
    }
    bool v;
    if (f.node.op == Op::kTokens) {
      v = TokenParser(db_tail<std::int32_t>(db_rec<db_equation>(f.id)), *this).parse();
    } else if (f.node.op == Op::kLut) {
      v = lut_output(f.node.mask, f.node.mode, f.node.children, [&](std::int32_t c) { return known(c) == 1; });
    } else {
      v = f.node.op == Op::kAnd;
      for (std::int32_t c : f.node.children) {
        bool cv = c == DB_VCC_ID;
        if (DB_ABS(c) >= DB_FIRST_ID) cv = (known(DB_ABS(c)) == 1) != (c < 0);
        if (f.node.op == Op::kAnd) v = v && cv;
        else if (f.node.op == Op::kOr) v = v || cv;
        else v = v != cv;
      }
    }
    if (f.node.invert) v = !v;
    memo_[f.id] = {generation_, v ? 1 : 0};
    stack.pop_back();
  }
  return known(id) == 1;
}

bool Evaluator::tokens(const std::int32_t* list) { return TokenParser(list, *this).parse(); }

bool Evaluator::factor(int f, const ls_expr* expanders) {
  int m = f < 0 ? -f : f;
  bool v;
  if (m < ls_eq->nfactors) {
    v = value(ls_eq->factor_id[m]);
  } else {
    const ls_pterm* t = expanders != nullptr ? expanders->first : nullptr;
    for (int k = m - ls_eq->nfactors; k > 0 && t != nullptr; --k) t = t->next;
    if (t == nullptr) {
      fail("expander factor " + std::to_string(f) + " beyond its list");
      return false;
    }
    v = true;
    for (int k = 0; k < t->count && v; ++k) v = factor(t->factors()[k], nullptr);
  }
  return f < 0 ? !v : v;
}

bool Evaluator::expr(const ls_expr* e, const ls_expr* expanders) {
  for (const ls_pterm* t = e->first; t != nullptr; t = t->next) {
    bool v = true;
    for (int k = 0; k < t->count && v; ++k) v = factor(t->factors()[k], expanders);
    if (v) return true;
  }
  return false;
}

bool Evaluator::fit(const ls_expr* e1, const ls_expr* x1, const ls_expr* e2, const ls_expr* x2) {
  return expr(e1, x1) != expr(e2, x2);
}

bool pair(Evaluator& ev, std::int32_t id) {
  std::int32_t s0 = *db_source(db_ptr(id), 0), s1 = *db_source(db_ptr(id), 1);
  return (s0 != 0 && ev.value(s0)) != (s1 != 0 && ev.value(s1));
}

bool is_lut_cell(std::int32_t cell) {
  const db_rdf* r = db_rec<db_rdf>(cell);
  if (r->lut_mask != 0) return true;
  for (std::int32_t in : r->lut_inputs)
    if (in != 0) return true;
  return false;
}

bool cell_data(Evaluator& ev, std::int32_t cell) {
  if (!is_lut_cell(cell)) return cell_input(ev, cell, 0) != cell_input(ev, cell, 1);
  const Node n = describe_lut(cell);
  return lut_output(n.mask, n.mode, n.children, [&](std::int32_t c) { return ev.value(c); });
}

bool cell_input(Evaluator& ev, std::int32_t cell, int slot) {
  const std::int32_t eq = db_rec<db_rdf>(cell)->input_eqs[slot];
  return eq == 0 || ev.value(eq);
}

std::optional<std::uint64_t> find_difference(Evaluator& ev, const Function& a, const Function& b, int samples) {
  std::size_t n = ev.inputs().size();
  auto differs = [&](std::uint64_t bits) {
    ev.set_bits(bits);
    return a(ev) != b(ev);
  };
  if (n <= 16) {
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << n); ++bits)
      if (differs(bits)) return bits;
    return std::nullopt;
  }
  std::mt19937_64 rng(0x5eed);
  for (int s = 0; s < samples; ++s) {
    std::uint64_t bits = rng();
    ev.set_bits(bits);
    for (std::size_t k = 64; k < n; ++k) ev.set_input(k, (rng() & 1) != 0);
    if (a(ev) != b(ev)) return bits;
  }
  return std::nullopt;
}

}  // namespace ls_oracle
