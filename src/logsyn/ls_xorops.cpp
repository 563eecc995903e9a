// The operands of a parity kept as cells of their own on parts whose
// macrocells take shareable expanders (Ridge, Slate, Basalt).  The walk of
// the logic network flattens a tree of XOR gates over its operands, and
// where an operand is an AND or OR of several signals the flattened sum
// grows as the product of the operands' sums: the XOR of two signals, an OR
// of four and a NAND of four is a sum of 50 product terms, spread over
// buried cells and expanders beyond what a LAB gives, where the parity of
// the four as signals takes 8 and each gate one cell.  A parity under AND
// and OR gates (a comparison of it, a register's clear) multiplies the
// terms of the logic beside it the same way.  The partitioner rebuilds
// such flattened logic into cascades of XOR cells from its truth table
// (mpp_pre_xor.cpp), but only where a primitive input's function reads at
// most 14 signals, and only parities it finds as classes of signals the
// function reads through their parity alone; this pass takes the functions
// that read more, and the parities under AND and OR gates whose signals
// the function also reads beside them (which form no such class).  There a
// designer writes such an operand as a SOFT buffer, and the pass does the
// same before the equations are calculated: an AND or OR operand of an XOR
// tree where the estimated sum of the tree (the smaller of it and its
// complement, as the macrocell's XOR can take either, or with an operand
// of one product term in the macrocell's XOR or a register's toggle where
// the macrocell has the XOR) is
// larger than a macrocell's product terms and larger than the sum over the
// buffers with a macrocell's product terms for each; and an XOR tree of more product
// terms than a macrocell that an AND or OR gate reads.  The buffers are
// SOFT buffers like the designer's: a reader may still take a small one's
// logic into its own sum.  Parts without expanders (Barrow) take the pass
// too: there a parity flattened under AND and OR gates, or over wide
// operands, is as exponential, and the cells opening (ls_open.cpp) puts a
// buffer back into its readers wherever their sums still fit; with no XOR
// in their macrocells an operand of one product term is weighed like any
// other.  A compile whose Basalt design does not fit with these buffers
// synthesises it once more with the trees of every primitive input
// weighed (level 2), before it flattens them.  Basalt's macrocells take
// expanders but have no XOR: where every synthesis was refused and the
// compile goes back to the usual buffers, or where the first run fits and
// is weighed against them (level 3), a parity kept as a buffer that reads
// more signals than the rebuild takes is built as a cascade of buffers of
// at most a macrocell's product terms each, as the rebuild would build it
// from a narrower function (in the first run the cascades were seen to
// take fewer cells about as often as more, so the first run counts them
// only, and the compile keeps the run of fewer cells).
// With every tree's buffers (level 2) a parity that an output reads whole
// and another parity reads as an operand becomes a buffer too, so that
// the outer parity reads its cell instead of copying its terms.  On
// parts whose macrocells have no XOR (Basalt, Barrow) a comparison of
// words for equality that several inputs read becomes a buffer, instead
// of its terms being copied into each reader.
// Look-up-table parts take another synthesis, so the pass leaves them.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "genlib/ge_devname.h"
#include "logsyn/ls_internal.h"

namespace {

// Which buffers the pass makes (ls_allow_xor_operand_buffers): 0 none,
// while a compile synthesises its design again without them; 1 those of
// wide functions and hidden parities; 2 also those of every tree; 3 those
// of 1, on Basalt with its parities built as cascades; 4 those of every
// tree without the buffers level 2 adds for shared nested parities and
// comparisons of words.
int buffers_level = 1;

// Whether the trees of every primitive input are weighed (levels 2 and 4).
bool every_tree() { return buffers_level == 2 || buffers_level == 4; }

// Product terms of a sum and of its complement, estimated as the walk
// would build them (no minimising), held below a bound.
struct Size {
  double p = 1, n = 1;
};
constexpr double kBound = 1e12;
// A tree's operands beyond this many are too many to weigh.
constexpr std::size_t kMostOperands = 64;
// The signals of a function the partitioner rebuilds parities of from its
// truth table (mpp_pre_xor.cpp): a flattened function of no more is left
// to it, which finds the parities in it whatever gates they were written
// with.
constexpr std::size_t kRebuiltSignals = LS_PARITY_TABLE_SIGNALS;

Size flip(Size s) { return {s.n, s.p}; }
Size xor_of(Size a, Size b) {
  return {std::min(kBound, a.p * b.n + a.n * b.p), std::min(kBound, a.p * b.p + a.n * b.n)};
}
double smaller(Size s) { return std::min(s.p, s.n); }

const db_record_info_t& info_of(std::int32_t r) { return db_record_info_array[ls_record_type(r)]; }

bool is_gate(std::int32_t r) {
  return r >= DB_FIRST_ID && db_is_valid_record(r) && (info_of(r).flags & DB_LOGIC_GATE) != 0;
}

bool reads_state_record(std::int32_t r) {
  const int t = ls_record_type(r);
  return t == DBRT_STATE || t == DBRT_STATE_BIT || t == DBRT_MACHINE || t == DBRT_MACHINE_REF ||
         t == DBRT_MACHINE_INPUT || t == DBRT_MACHINE_OUTPUT;
}

// The logic class of the gates of one input the walk reads through (NOT,
// WIRE).
constexpr int kPassThrough = 10;

// The source k of gate r as the walk reads it (constants mapped, the
// inversion of an inverting gate moved onto its inputs: all of them for an
// AND or OR, the first for an XOR).
std::int32_t source_as_read(std::int32_t r, int k, bool inverted, int op) {
  std::int32_t s = ls_source(r, k);
  if (s == 9) s = DB_GND_ID;
  if (s == -9) s = DB_VCC_ID;
  if (s != 0 && inverted && (op != LS_TOK_XOR || k == 0)) s = -s;
  return s;
}

// The operation a gate's output takes its inputs through: AND, OR, XOR,
// kPassThrough (a buffer or inverter) or 0 (none the walk flattens).
int op_of(std::int32_t r, bool* inverted) {
  const db_record_info_t& info = info_of(r);
  *inverted = (info.flags & DB_INVERTED_OUTPUT) != 0;
  int op = info.logic_class;
  if (*inverted) op = op == LS_TOK_AND ? LS_TOK_OR : op == LS_TOK_OR ? LS_TOK_AND : op;
  return op;
}

// The record a signal reads through buffer and inverter gates (at most 64
// of them, so that a loop of buffers ends the walk).
std::int32_t through_buffers(std::int32_t s) {
  bool inverted = false;
  for (int steps = 0; is_gate(s) && op_of(s, &inverted) == kPassThrough && steps < 64; ++steps)
    s = DB_ABS(ls_source(s, 0));
  return s;
}

class Sizes {
 public:
  Size of(std::int32_t id) {
    const std::int32_t r = DB_ABS(id);
    Size s;
    if (is_gate(r)) {
      auto at = memo_.find(r);
      if (at == memo_.end()) at = memo_.emplace(r, of_gate(r)).first;
      s = at->second;
    }
    return id < 0 ? flip(s) : s;
  }
  // Whether the gate's logic reads a state machine (its exclusive states
  // fold only while the walk sees them together).
  bool reads_state(std::int32_t r) {
    of(r);
    return stateful_.count(r) != 0;
  }

 private:
  Size of_gate(std::int32_t r) {
    if (!on_path_.insert(r).second) return {};
    bool inverted = false;
    const int op = op_of(r, &inverted);
    Size out;
    bool first = true;
    const bool flattened = op == LS_TOK_AND || op == LS_TOK_OR || op == LS_TOK_XOR || op == kPassThrough;
    for (int k = 0; flattened && k < info_of(r).inputs; ++k) {
      const std::int32_t s = source_as_read(r, k, inverted, op);
      if (DB_ABS(s) < DB_FIRST_ID || !db_is_valid_record(DB_ABS(s))) continue;
      const Size v = of(s);
      if (reads_state_record(DB_ABS(s)) || stateful_.count(DB_ABS(s)) != 0) stateful_.insert(r);
      if (first || op == kPassThrough) {
        out = v;
      } else if (op == LS_TOK_AND) {
        out = {std::min(kBound, out.p * v.p), std::min(kBound, out.n + v.n)};
      } else if (op == LS_TOK_OR) {
        out = {std::min(kBound, out.p + v.p), std::min(kBound, out.n * v.n)};
      } else {
        out = xor_of(out, v);
      }
      first = false;
      if (op == kPassThrough) break;
    }
    on_path_.erase(r);
    return out;
  }

  std::map<std::int32_t, Size> memo_;
  std::set<std::int32_t> on_path_, stateful_;
};

// The operands of the XOR tree at id (XOR gates and buffers read through,
// as the walk merges them), signed; false when they are too many or the
// tree loops.
bool xor_operands(std::int32_t id, std::set<std::int32_t>* path, std::vector<std::int32_t>* out) {
  const std::int32_t r = DB_ABS(id);
  bool inverted = false;
  const int op = is_gate(r) ? op_of(r, &inverted) : 0;
  if (op != LS_TOK_XOR && op != 10) {
    out->push_back(id);
    return out->size() <= kMostOperands;
  }
  if (!path->insert(r).second) return false;
  bool ok = true;
  for (int k = 0; k < info_of(r).inputs && ok; ++k) {
    std::int32_t s = source_as_read(r, k, inverted, op);
    if (DB_ABS(s) < DB_FIRST_ID || !db_is_valid_record(DB_ABS(s))) continue;
    if (id < 0 && k == 0) s = -s;
    ok = xor_operands(s, path, out);
    if (op == kPassThrough) break;
  }
  path->erase(r);
  return ok;
}

// Whether gate r may become a buffer: an AND or OR (an XOR where `xor_op`)
// of more than one signal, made by no synthesis step, reading no state.
bool may_take_soft(std::int32_t r, bool xor_op, Sizes* sizes) {
  bool inverted = false;
  const int op = is_gate(r) ? op_of(r, &inverted) : 0;
  if (xor_op ? op != LS_TOK_XOR : op != LS_TOK_AND && op != LS_TOK_OR) return false;
  if ((db_ptr(r)->flags & (LS_FLAG_SYNTHESIZED | LS_FLAG_READS_STATE)) != 0) return false;
  const Size v = sizes->of(r);
  return v.p + v.n > 2 && !sizes->reads_state(r);
}

// The signals beyond the gates (and SOFT buffers, which a reader may take
// in) that a gate's logic reads, counted up to one past kRebuiltSignals.
class Support {
 public:
  // Whether the logic reads more signals than the partitioner's rebuild
  // takes.
  bool beyond_rebuild(std::int32_t id) { return of(DB_ABS(id)).size() > kRebuiltSignals; }

 private:
  const std::vector<std::int32_t>& of(std::int32_t r) {
    if (auto at = memo_.find(r); at != memo_.end()) return at->second;
    std::vector<std::int32_t> out;
    const int type = ls_record_type(r);
    const bool through = is_gate(r) || type == DBRT_SOFT;
    if (!through) {
      out.push_back(r);
    } else if (on_path_.insert(r).second) {
      // An XOR tree reads the operands it names an odd number of times
      // (x ^ x cancels).
      std::vector<std::int32_t> ops, read;
      std::set<std::int32_t> path;
      bool inverted = false;
      if (is_gate(r) && op_of(r, &inverted) == LS_TOK_XOR && xor_operands(r, &path, &ops)) {
        std::map<std::int32_t, int> count;
        for (std::int32_t o : ops) ++count[DB_ABS(o)];
        for (const auto& [o, c] : count)
          if (c % 2 == 1) read.push_back(o);
      } else {
        const int n = type == DBRT_SOFT ? 1 : info_of(r).inputs;
        for (int k = 0; k < n; ++k) read.push_back(DB_ABS(ls_source(r, k)));
      }
      std::set<std::int32_t> all;
      for (std::size_t k = 0; k < read.size() && all.size() <= kRebuiltSignals; ++k) {
        const std::int32_t s = read[k];
        if (s < DB_FIRST_ID || !db_is_valid_record(s) || s == 9) continue;
        for (std::int32_t x : of(s)) all.insert(x);
      }
      on_path_.erase(r);
      out.assign(all.begin(), all.end());
      if (out.size() > kRebuiltSignals + 1) out.resize(kRebuiltSignals + 1);
    }
    return memo_.emplace(r, std::move(out)).first->second;
  }

  std::map<std::int32_t, std::vector<std::int32_t>> memo_;
  std::set<std::int32_t> on_path_;
};

bool read_through(std::int32_t r) {
  return r >= DB_FIRST_ID && db_is_valid_record(r) && (is_gate(r) || ls_record_type(r) == DBRT_SOFT);
}

// Calls `f` with each gate or SOFT buffer a primitive's input reads
// directly: the top of that input's function.
template <class F>
void for_each_slot_function(F f) {
  const std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!db_is_valid_record(id) || is_gate(id)) continue;
    const int n = ls_max_sources(ls_record_type(id));
    for (int k = 0; k < n; ++k) {
      const std::int32_t s = DB_ABS(ls_source(id, k));
      if (read_through(s)) f(s);
    }
  }
}

// The gates (and SOFT buffers) inside the function of some primitive's
// input that reads more signals than the partitioner's rebuild takes; with
// `every`, inside the function of any primitive's input.
std::set<std::int32_t> in_wide_slots(Support* support, bool every) {
  std::vector<std::int32_t> work;
  for_each_slot_function([&](std::int32_t s) {
    if (every || support->beyond_rebuild(s)) work.push_back(s);
  });
  std::set<std::int32_t> wide;
  while (!work.empty()) {
    const std::int32_t r = work.back();
    work.pop_back();
    if (!wide.insert(r).second) continue;
    const int n = ls_record_type(r) == DBRT_SOFT ? 1 : info_of(r).inputs;
    for (int k = 0; k < n; ++k)
      if (read_through(DB_ABS(ls_source(r, k)))) work.push_back(DB_ABS(ls_source(r, k)));
  }
  return wide;
}

// Whether the register's data pair is rewritten as a sum over the
// function at its input `k` and the register's own output: on a
// product-term macrocell without an XOR with that output (Basalt), J and K
// (S and R) become J & !Q # !K & Q, and where the macrocell has no clock
// enable, the data and the enable of an enabled register become
// D & ENA # Q & !ENA (ls_regeq.cpp).
bool rewritten_under_and_or(std::int32_t reg, int k) {
  if (ls_ddf.hdr.MaxExp <= 0 || (ls_slot_value(1, 4) & 0x19) != 0) return false;
  const int type = ls_record_type(reg);
  if ((type == DBRT_JKFFE || type == DBRT_SRFFE) && (k == 0 || k == 1)) return true;
  if (type != DBRT_DFFE && type != DBRT_JKFFE && type != DBRT_TFFE && type != DBRT_SRFFE) return false;
  // The enable input takes the constant VCC alone (Basalt), or none.
  const bool no_enable_input = (ls_slot_value(5, 4) & ~0x2) == 0 ||
                               (ge_port_table_is_complete(&ls_ddf) && ge_port_terms(&ls_ddf, 5) <= 0);
  const std::int32_t enable = DB_ABS(ls_source(reg, 5));
  return no_enable_input && enable >= DB_FIRST_ID && (k == 0 || k == 5);
}

// The records an AND or OR gate of `wide` reads, directly or through
// buffer gates that one reads: where the walk flattens them together with
// other logic into a function the partitioner's rebuild does not take.
std::set<std::int32_t> read_under_and_or(const std::set<std::int32_t>& wide) {
  std::set<std::int32_t> under;
  std::vector<std::pair<std::int32_t, std::int32_t>> buffers;  // buffer, its source
  const std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!is_gate(id)) continue;
    bool inverted = false;
    const int op = op_of(id, &inverted);
    for (int k = 0; k < info_of(id).inputs && (op == LS_TOK_AND || op == LS_TOK_OR || op == kPassThrough);
         ++k) {
      const std::int32_t s = DB_ABS(ls_source(id, k));
      if (s < DB_FIRST_ID) continue;
      if (op == kPassThrough)
        buffers.emplace_back(id, s);
      else if (wide.count(id) != 0)
        under.insert(s);
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [buffer, source] : buffers)
      if (under.count(buffer) != 0 && under.insert(source).second) changed = true;
  }
  return under;
}

// The leaves (records beyond the gates and SOFT buffers) that the logic at
// r reads, the records of `skip` left unentered.
void leaves_of(std::int32_t r, std::int32_t skip, std::set<std::int32_t>* seen, std::set<std::int32_t>* out) {
  if (r == skip || !seen->insert(r).second) return;
  if (!read_through(r)) {
    if (r >= DB_FIRST_ID && db_is_valid_record(r) && r != 9) out->insert(r);
    return;
  }
  const int n = ls_record_type(r) == DBRT_SOFT ? 1 : info_of(r).inputs;
  for (int k = 0; k < n; ++k) leaves_of(DB_ABS(ls_source(r, k)), skip, seen, out);
}

// The XOR gates that an AND or OR gate of the logic at `root` reads
// (directly or through buffer gates).
std::set<std::int32_t> parities_under_and_or(std::int32_t root) {
  std::set<std::int32_t> gates, leaves, found;
  leaves_of(root, 0, &gates, &leaves);
  for (std::int32_t g : gates) {
    bool inverted = false;
    if (!is_gate(g)) continue;
    const int op = op_of(g, &inverted);
    if (op != LS_TOK_AND && op != LS_TOK_OR) continue;
    for (int k = 0; k < info_of(g).inputs; ++k) {
      const std::int32_t s = through_buffers(DB_ABS(ls_source(g, k)));
      if (is_gate(s) && op_of(s, &inverted) == LS_TOK_XOR) found.insert(s);
    }
  }
  return found;
}

// The parity at the top of the function at input k of a register, else 0.
std::int32_t parity_at(std::int32_t reg, int k) {
  const std::int32_t s = through_buffers(DB_ABS(ls_source(reg, k)));
  bool inverted = false;
  return is_gate(s) && op_of(s, &inverted) == LS_TOK_XOR ? s : 0;
}

// The primitives (records other than gates) whose inputs read each record
// as their whole function, through buffer gates.
std::map<std::int32_t, std::set<std::int32_t>> whole_function_readers() {
  std::map<std::int32_t, std::set<std::int32_t>> readers;
  const std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!db_is_valid_record(id) || is_gate(id)) continue;
    const int n = ls_max_sources(ls_record_type(id));
    for (int k = 0; k < n; ++k) readers[through_buffers(DB_ABS(ls_source(id, k)))].insert(id);
  }
  return readers;
}

// Whether r is the whole function of an input of a primitive other than
// `reg`: a cell of its own there whatever `reg` does.
bool whole_function_beside(const std::map<std::int32_t, std::set<std::int32_t>>& readers, std::int32_t r,
                           std::int32_t reg) {
  const auto at = readers.find(r);
  return at != readers.end() &&
         std::any_of(at->second.begin(), at->second.end(), [&](std::int32_t id) { return id != reg; });
}

// The operands an XOR tree names an odd number of times (the others
// cancel); empty where the tree has too many or loops.
std::set<std::int32_t> odd_operands(std::int32_t id) {
  std::vector<std::int32_t> ops;
  std::set<std::int32_t> path, odd;
  if (!xor_operands(id, &path, &ops)) return odd;
  for (std::int32_t o : ops)
    if (!odd.insert(DB_ABS(o)).second) odd.erase(DB_ABS(o));
  return odd;
}

// A register's rewrite (J & !Q # !K & Q, D & ENA # Q & !ENA) puts the
// parity at the top of one input under AND and OR beside the functions of
// its other rewritten inputs (`others`).  A candidate is such a parity
// that is large enough for a buffer and is also the whole function of
// another primitive's input.
struct RewrittenParity {
  std::int32_t reg = 0, parity = 0;
  std::vector<int> others;
};

// The inputs of a register that its rewrite puts under AND and OR.
std::vector<int> rewritten_slots(std::int32_t reg) {
  const int inputs = ls_max_sources(ls_record_type(reg));
  std::vector<int> slots;
  for (int k : {0, 1, 5})
    if (k < inputs && rewritten_under_and_or(reg, k)) slots.push_back(k);
  return slots;
}

// The register's rewritten parities, at the inputs of `slots`.
void add_rewritten_parities(std::int32_t reg, const std::vector<int>& slots, Sizes* sizes, double cell,
                            const std::map<std::int32_t, std::set<std::int32_t>>& readers,
                            std::vector<RewrittenParity>* out) {
  for (int k : slots) {
    const std::int32_t p = parity_at(reg, k);
    if (p == 0 || !may_take_soft(p, true, sizes) || smaller(sizes->of(p)) <= cell ||
        !whole_function_beside(readers, p, reg))
      continue;
    RewrittenParity found{reg, p, {}};
    for (int j : slots)
      if (j != k) found.others.push_back(j);
    out->push_back(std::move(found));
  }
}

// The rewritten parities of every register.  Only registers whose
// rewrite puts inputs under AND and OR (Basalt) have any, so the readers
// are gathered only where one is found.
std::vector<RewrittenParity> rewritten_parity_candidates(Sizes* sizes, double cell) {
  std::vector<RewrittenParity> out;
  std::optional<std::map<std::int32_t, std::set<std::int32_t>>> readers;
  const std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!db_is_valid_record(id) || is_gate(id)) continue;
    const std::vector<int> slots = rewritten_slots(id);
    if (slots.empty()) continue;
    if (!readers) readers = whole_function_readers();
    add_rewritten_parities(id, slots, sizes, cell, *readers, &out);
  }
  return out;
}

// Where the register's other rewritten inputs read some of the parity's
// signals, the rebuild finds no class there either (a parity J of 7
// signals beside K, one of them, was built again over the other 6 in 3
// cells more), and the parity becomes a buffer as below.  With
// `own_operands` only the parity's own operands (those its tree names an
// odd number of times) are looked for beside it, not the signals deeper
// under them, and not through the parity itself where the other input
// reads it too (J = K = the parity is a toggle, a parity over Q the
// rebuild finds; R = x & !S reads S whole).
bool rewritten_parity_kept(const RewrittenParity& c, bool own_operands) {
  std::set<std::int32_t> seen, inside, beside;
  if (own_operands)
    inside = odd_operands(c.parity);
  else
    leaves_of(c.parity, 0, &seen, &inside);
  for (int j : c.others) {
    seen.clear();
    leaves_of(DB_ABS(ls_source(c.reg, j)), own_operands ? c.parity : 0, &seen, &beside);
  }
  return std::any_of(inside.begin(), inside.end(), [&](std::int32_t x) { return beside.count(x) != 0; });
}

// Parities of the function of a primitive input that the partitioner's
// rebuild takes (mpp_pre_xor.cpp) but cannot find there: the rebuild finds
// the classes of signals the function depends on only through their
// parity, and a parity under AND and OR gates some of whose signals the
// function also reads beside it (a comparison of a parity and the parity's
// own inputs XORed again) forms no such class, so that the flattened sum,
// of some hundred product terms, is spread over buried cells.  Such a
// parity of more product terms than a macrocell becomes a buffer, a cell
// of its own the rebuild finds as a class of its signals alone.
std::set<std::int32_t> hidden_parities(Support* support, Sizes* sizes, double cell) {
  std::set<std::int32_t> kept, roots;
  for_each_slot_function([&](std::int32_t s) {
    if (!support->beyond_rebuild(s)) roots.insert(s);
  });
  for (std::int32_t root : roots)
    for (std::int32_t p : parities_under_and_or(root)) {
      if (kept.count(p) != 0 || !may_take_soft(p, true, sizes) || smaller(sizes->of(p)) <= cell) continue;
      std::set<std::int32_t> seen, inside, beside;
      leaves_of(p, 0, &seen, &inside);
      seen.clear();
      leaves_of(root, p, &seen, &beside);
      if (std::any_of(inside.begin(), inside.end(), [&](std::int32_t x) { return beside.count(x) != 0; }))
        kept.insert(p);
    }
  return kept;
}

// The rewritten parities kept as buffers (rewritten_parity_kept).
std::set<std::int32_t> rewritten_parities(const std::vector<RewrittenParity>& candidates, bool own_operands) {
  std::set<std::int32_t> kept;
  for (const RewrittenParity& c : candidates)
    if (kept.count(c.parity) == 0 && rewritten_parity_kept(c, own_operands)) kept.insert(c.parity);
  return kept;
}

// The records whose whole function a primitive's input other than an
// output enable reads (through buffer and inverter gates): logic built as
// a cell of its own whatever its other readers do.
std::set<std::int32_t> whole_functions() {
  std::set<std::int32_t> out;
  const std::int32_t last = db_get_last_record();
  for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
    if (!db_is_valid_record(id) || is_gate(id)) continue;
    const int n = ls_max_sources(ls_record_type(id));
    for (int k = 0; k < n; ++k) {
      // An output enable takes one product term, no cell.
      if (ls_record_type(id) == DBRT_TRI && k == 2) continue;
      const std::int32_t s = through_buffers(DB_ABS(ls_source(id, k)));
      if (is_gate(s)) out.insert(s);
    }
  }
  return out;
}

// Whether the tree at `outer`, over the parity at `inner` as one signal,
// reads no more signals than flattened through it: its own operands and
// the parity's cancel where both name them, so a parity that names many
// of the outer tree's operands is smaller flattened.
bool narrower_over(std::int32_t outer, std::int32_t inner) {
  const std::set<std::int32_t> flat = odd_operands(outer), own = odd_operands(inner);
  if (flat.empty() || own.empty()) return false;
  std::size_t beside = 0;  // the outer tree's operands but the parity's
  for (std::int32_t o : flat) beside += own.count(o) == 0 ? 1 : 0;
  for (std::int32_t o : own) beside += flat.count(o) == 0 ? 1 : 0;
  return beside + 1 <= flat.size();
}

// Parities an XOR tree reads as an operand (a parity of parities) that a
// primitive's input also reads whole, as an output of its own: the walk
// flattens such a parity into the outer tree, whose sum then copies the
// parity's product terms beside the parity's own cell, and the
// partitioner's rebuild, which finds only classes of signals, may find
// none where the parity's operands are themselves gates (a parity of nine
// over sum bits, read by an output and by a parity of eight, took 33
// cells flattened; 22 with the parity as a buffer the outer tree reads).
// Such a parity of more product terms than a macrocell becomes a buffer (at
// level 2 only), unless the outer tree, over it as a signal, reads more
// signals than flattened.
std::set<std::int32_t> shared_nested_parities(Sizes* sizes, double cell) {
  std::set<std::int32_t> kept;
  const std::set<std::int32_t> whole = whole_functions();
  for (std::int32_t top : whole) {
    bool inverted = false;
    if (op_of(top, &inverted) != LS_TOK_XOR) continue;
    // The XOR gates of the tree at `top`, as the walk flattens it.
    std::set<std::int32_t> seen;
    std::vector<std::int32_t> work = {top};
    while (!work.empty()) {
      const std::int32_t r = work.back();
      work.pop_back();
      if (!seen.insert(r).second) continue;
      for (int k = 0; k < info_of(r).inputs; ++k) {
        const std::int32_t s = DB_ABS(ls_source(r, k));
        const int op = is_gate(s) ? op_of(s, &inverted) : 0;
        if (op != LS_TOK_XOR && op != kPassThrough) continue;
        work.push_back(s);
        if (op == LS_TOK_XOR && whole.count(s) != 0 && kept.count(s) == 0 && may_take_soft(s, true, sizes) &&
            smaller(sizes->of(s)) > cell && narrower_over(top, s))
          kept.insert(s);
      }
    }
  }
  return kept;
}

// The product terms of an XOR tree over operands of these sizes: the
// smaller of the sum and its complement, or where an operand is a single
// product term, the macrocell's XOR (or a register's toggle, where the
// operand is its own output) taking that operand beside the sum of the
// others (a counter's bit, its output XOR the carry, takes two).
double tree_terms(const std::vector<Size>& ops, bool macrocell_xor) {
  auto fold = [&](std::size_t skip) {
    Size t;
    bool first = true;
    for (std::size_t k = 0; k < ops.size(); ++k) {
      if (k == skip) continue;
      t = first ? ops[k] : xor_of(t, ops[k]);
      first = false;
    }
    return t;
  };
  double best = smaller(fold(ops.size()));
  for (std::size_t k = 0; k < ops.size() && macrocell_xor; ++k)
    if (smaller(ops[k]) <= 1) best = std::min(best, smaller(fold(k)) + 1);
  return best;
}

// The XOR gates inside the tree at `top` that become buffers of their own
// so that each stage of the parity takes at most a macrocell's product
// terms, where the macrocell has no XOR to take a stage's last operand:
// bottom up, a gate whose sum over its inputs (a buffered gate read as
// one signal) is larger than a cell has its larger XOR input buffered,
// then the other where that is still too large.  A parity of seven
// signals so takes three cells of four product terms, where flattened it
// is 64 product terms spread over 13 cells.  An operand of more product
// terms than a cell is weighed as a signal: it becomes a cell of its own.
class Stages {
 public:
  // `kept` the gates that become buffers anyway: signals of the trees
  // that read them.
  Stages(Sizes* sizes, double cell, const std::set<std::int32_t>& kept)
      : sizes_(sizes), cell_(cell), kept_(kept) {}

  // Stages the tree at `top`, unless an XOR tree that reads the parity
  // also names one of its operands: there the parity's buffer, small
  // enough, goes back into that reader, where the operand cancels (and
  // logic read only through it may be left unread), which a stage between
  // would stop.  Within the tree an operand named twice cancels the same
  // way, so no stage takes one of its names without the other.
  void of_tree(std::int32_t top) {
    const std::map<std::int32_t, int> own = named_by(DB_ABS(top));
    if (own.empty()) return;
    for (std::int32_t g : readers(DB_ABS(top))) {
      const std::map<std::int32_t, int> theirs = named_by(g);
      for (const auto& [operand, count] : theirs)
        if (own.count(operand) != 0) return;
    }
    repeated_.clear();
    for (const auto& [operand, count] : own)
      if (count > 1) repeated_[operand] = count;
    top_ = DB_ABS(top);
    std::set<std::int32_t> path;
    of_gate(top_, &path);
  }
  const std::set<std::int32_t>& buffered() const { return buffered_; }

 private:
  // Whether the tree reads through r: an XOR gate or a buffer gate that
  // does not become a buffer of its own.
  bool read_through(std::int32_t r, int* op) {
    bool inverted = false;
    *op = is_gate(r) ? op_of(r, &inverted) : 0;
    return (*op == LS_TOK_XOR || *op == kPassThrough) && (r == top_ || kept_.count(r) == 0);
  }

  // The operands of the tree at `top` by how often it names them; empty
  // when the tree loops or names too many.
  std::map<std::int32_t, int> named_by(std::int32_t top) {
    if (auto at = named_.find(top); at != named_.end()) return at->second;
    const std::int32_t was = top_;
    top_ = top;
    std::map<std::int32_t, int> named;
    std::set<std::int32_t> path;
    if (!operands(top, &path, &named)) named.clear();
    top_ = was;
    return named_.emplace(top, std::move(named)).first->second;
  }

  // Counts the operands of the tree at r; false when the tree loops or
  // names too many.
  bool operands(std::int32_t r, std::set<std::int32_t>* path, std::map<std::int32_t, int>* named) {
    int op = 0;
    if (!read_through(r, &op)) {
      ++(*named)[r];
      return named->size() <= kMostOperands;
    }
    if (!path->insert(r).second) return false;
    bool ok = true;
    for (int k = 0; k < info_of(r).inputs && ok; ++k) {
      const std::int32_t s = DB_ABS(ls_source(r, k));
      if (s < DB_FIRST_ID || !db_is_valid_record(s)) continue;
      ok = operands(s, path, named);
      if (op == kPassThrough) break;
    }
    path->erase(r);
    return ok;
  }

  // The tops of the XOR trees that name gate r as an operand (XOR gates
  // whose output no XOR gate reads, or that become buffers).
  std::vector<std::int32_t> readers(std::int32_t r) {
    if (tops_.empty()) {
      std::set<std::int32_t> inner;
      std::vector<std::int32_t> all;
      for (int type : {DBRT_XOR, DBRT_XNOR})
        for (std::int32_t g = 0; (g = db_find_next_record(g, type)) != 0;) {
          all.push_back(g);
          if (kept_.count(g) != 0) continue;
          for (int k = 0; k < info_of(g).inputs; ++k) inner.insert(DB_ABS(ls_source(g, k)));
        }
      for (std::int32_t g : all)
        if (inner.count(g) == 0 || kept_.count(g) != 0) tops_.push_back(g);
    }
    std::vector<std::int32_t> out;
    for (std::int32_t g : tops_)
      if (g != r && named_by(g).count(r) != 0) out.push_back(g);
    return out;
  }

  bool inner_xor(std::int32_t r) {
    int op = 0;
    return read_through(r, &op) && op == LS_TOK_XOR && may_take_soft(r, true, sizes_);
  }

  // Whether the stage at inner gate r names each operand the tree names
  // more than once either every time or never.
  bool keeps_repeats_whole(std::int32_t r) {
    if (repeated_.empty()) return true;
    const std::map<std::int32_t, int> inside = named_by(r);
    if (inside.empty()) return false;
    for (const auto& [operand, count] : repeated_)
      if (auto at = inside.find(operand); at != inside.end() && at->second != count) return false;
    return true;
  }

  // The operands of a stage (a buffered gate one of them), how often it
  // names each, and each one's size.
  using Leaves = std::map<std::int32_t, std::pair<int, Size>>;

  // The size of the stage's sum: the XOR of the operands it names an odd
  // number of times (the others cancel).
  static Size size_of(const Leaves& leaves) {
    Size t;
    bool first = true;
    for (const auto& [id, named] : leaves) {
      if (named.first % 2 == 0) continue;
      t = first ? named.second : xor_of(t, named.second);
      first = false;
    }
    return t;
  }

  static void add(const Leaves& from, Leaves* to) {
    for (const auto& [id, named] : from) {
      auto& [count, size] = (*to)[id];
      count += named.first;
      size = named.second;
    }
  }

  // The operands of gate r's stage, with the stages below it buffered.
  const Leaves& of_gate(std::int32_t r, std::set<std::int32_t>* path) {
    if (auto at = memo_.find(r); at != memo_.end()) return at->second;
    if (!path->insert(r).second) return memo_[0];
    bool inverted = false;
    const int op = op_of(r, &inverted);
    std::vector<std::pair<std::int32_t, Leaves>> in;  // the XOR gate read (0 for none), its operands
    for (int k = 0; k < info_of(r).inputs; ++k) {
      std::int32_t a = DB_ABS(source_as_read(r, k, inverted, op));
      int through = 0;
      while (is_gate(a) && read_through(a, &through) && through == kPassThrough) a = DB_ABS(ls_source(a, 0));
      if (a < DB_FIRST_ID || !db_is_valid_record(a)) continue;
      if (inner_xor(a)) {
        in.emplace_back(a, of_gate(a, path));
        continue;
      }
      Size v;
      if (kept_.count(a) == 0) {
        v = sizes_->of(a);
        if (smaller(v) > cell_) v = {};
      }
      in.emplace_back(0, Leaves{{a, {1, v}}});
    }
    auto total = [&] {
      Leaves all;
      for (const auto& [gate, leaves] : in) add(leaves, &all);
      return all;
    };
    // Inputs buffered, the largest first, while the sum is larger than a cell.
    while (smaller(size_of(total())) > cell_) {
      std::size_t best = in.size();
      for (std::size_t k = 0; k < in.size(); ++k)
        if (in[k].first != 0 && smaller(size_of(in[k].second)) > 1 && keeps_repeats_whole(in[k].first) &&
            (best == in.size() || smaller(size_of(in[k].second)) > smaller(size_of(in[best].second))))
          best = k;
      if (best == in.size()) break;
      buffered_.insert(in[best].first);
      in[best].second = Leaves{{in[best].first, {1, Size{}}}};
    }
    path->erase(r);
    return memo_[r] = total();
  }

  Sizes* sizes_;
  double cell_;
  const std::set<std::int32_t>& kept_;
  std::int32_t top_ = 0;
  std::map<std::int32_t, Leaves> memo_;  // 0: the empty stage of a loop
  std::map<std::int32_t, std::map<std::int32_t, int>> named_;
  std::map<std::int32_t, int> repeated_;  // the operands the tree staged names more than once, how often
  std::vector<std::int32_t> tops_;
  std::set<std::int32_t> buffered_;
};

// How many inputs read the logic at gate r as a function of their own (a
// primitive's input, each input of a primitive apart, or a gate the walk
// flattens r into), through buffer and inverter gates, counted up to two.
class Readers {
 public:
  Readers() {
    const std::int32_t last = db_get_last_record();
    for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
      if (!db_is_valid_record(id)) continue;
      const bool gate = is_gate(id);
      const int n = gate ? info_of(id).inputs : ls_max_sources(ls_record_type(id));
      for (int k = 0; k < n; ++k) {
        const std::int32_t s = DB_ABS(ls_source(id, k));
        if (s >= DB_FIRST_ID && db_is_valid_record(s)) fanout_[s].emplace_back(id, gate ? -1 : k);
      }
    }
  }
  int count(std::int32_t r) const {
    std::set<std::int32_t> seen;
    std::set<std::pair<std::int32_t, int>> found;
    std::vector<std::int32_t> work = {r};
    while (!work.empty() && found.size() < 2) {
      const std::int32_t x = work.back();
      work.pop_back();
      if (!seen.insert(x).second) continue;
      auto at = fanout_.find(x);
      if (at == fanout_.end()) continue;
      for (const auto& [y, slot] : at->second) {
        bool inverted = false;
        if (is_gate(y) && op_of(y, &inverted) == kPassThrough)
          work.push_back(y);
        else
          found.emplace(y, slot);
      }
    }
    return static_cast<int>(found.size());
  }

 private:
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, int>>> fanout_;
};

// The operation of the logic at signed id and its source k as read: the
// complement of an AND is an OR of the complements, and so on.
int read_op(std::int32_t id, int k, std::int32_t* source) {
  const std::int32_t r = DB_ABS(id);
  bool inverted = false;
  int op = op_of(r, &inverted);
  std::int32_t s = source_as_read(r, k, inverted, op);
  if (id < 0 && (op == LS_TOK_AND || op == LS_TOK_OR || op == kPassThrough)) {
    s = -s;
    if (op != kPassThrough) op = op == LS_TOK_AND ? LS_TOK_OR : LS_TOK_AND;
  }
  *source = s;
  return op;
}

// The signal at signed id with buffer and inverter gates read through.
std::int32_t literal_of(std::int32_t id) {
  for (int steps = 0; is_gate(DB_ABS(id)) && steps < 64; ++steps) {
    std::int32_t s = 0;
    if (read_op(id, 0, &s) != kPassThrough) break;
    id = s;
  }
  return id;
}

// The terms of a comparison's sum: an AND of two signed signals each, or
// an XOR of two signals (a bit compared whole).
struct BitTerms {
  std::map<std::pair<std::int32_t, std::int32_t>, std::set<std::pair<bool, bool>>> halves;
  int whole = 0;
};

// Adds the terms of the OR tree at signed id to `out`; false where a term
// is neither an AND of two signals nor an XOR of two.
bool add_bit_terms(std::int32_t id, std::set<std::int32_t>* path, BitTerms* out) {
  id = literal_of(id);
  const std::int32_t r = DB_ABS(id);
  if (!is_gate(r) || !path->insert(r).second) return false;
  std::int32_t s = 0;
  const int op = read_op(id, 0, &s);
  const int n = info_of(r).inputs;
  bool ok = true;
  if (op == LS_TOK_OR) {
    for (int k = 0; k < n && ok; ++k)
      if (read_op(id, k, &s); s != 0) ok = add_bit_terms(s, path, out);
  } else if (op == LS_TOK_XOR && n == 2) {
    ++out->whole;
  } else if (op == LS_TOK_AND && n == 2) {
    std::int32_t a = 0, b = 0;
    read_op(id, 0, &a);
    read_op(id, 1, &b);
    a = literal_of(a);
    b = literal_of(b);
    if (DB_ABS(a) > DB_ABS(b)) std::swap(a, b);
    ok = DB_ABS(a) >= DB_FIRST_ID && DB_ABS(a) != DB_ABS(b);
    if (ok) out->halves[{DB_ABS(a), DB_ABS(b)}].insert({a < 0, b < 0});
  } else {
    ok = false;
  }
  path->erase(r);
  return ok;
}

// Whether the logic at gate r compares words for equality (a != b, or
// a == b read through its complement): an OR of bits compared, each the
// XOR of two signals, written as such or as its two product terms.
bool compares_words(std::int32_t r) {
  bool inverted = false;
  const int op = is_gate(r) ? op_of(r, &inverted) : 0;
  if (op != LS_TOK_AND && op != LS_TOK_OR) return false;
  BitTerms terms;
  std::set<std::int32_t> path;
  if (!add_bit_terms(op == LS_TOK_OR ? r : -r, &path, &terms)) return false;
  for (const auto& [signals, signs] : terms.halves) {
    if (signs.size() != 2) return false;
    const auto [a, b] = *signs.begin();
    if (signs.count({!a, !b}) == 0) return false;
  }
  return terms.whole + static_cast<int>(terms.halves.size()) >= 2;
}

// Comparisons of words for equality (a == b, a != b) that several inputs
// read, on parts whose macrocells have no XOR (Basalt, Barrow).  The walk
// flattens such a comparison into each reader: its sum of two product
// terms a bit (its complement, 2^bits) copied into every reader, and
// multiplied by the reader's other operands where that is an XOR, spread
// over buried cells where a macrocell has too few product terms (a 4-bit
// inequality read by five gates took 27 cells on BS1064J44; 8 as a cell
// of its own the readers read).  Such a comparison of more product terms
// than a macrocell becomes a buffer.  Where the macrocell has the XOR
// (Ridge, Slate), the readers take the comparison's terms beside it as
// well as a buffer would, and the comparison stays flattened.
std::set<std::int32_t> shared_comparisons(Support* support, Sizes* sizes, double cell) {
  std::set<std::int32_t> kept;
  const bool macrocell_xor = ls_ddf.hdr.MaxExp > 0 && (ls_slot_value(1, 4) & 1) != 0;
  if (macrocell_xor) return kept;
  const Readers readers;
  // Only logic some primitive's input reads.
  for (std::int32_t g : in_wide_slots(support, true))
    if (compares_words(g) && may_take_soft(g, false, sizes) && smaller(sizes->of(g)) > cell &&
        readers.count(g) > 1)
      kept.insert(g);
  return kept;
}

// The XOR trees that an output enable of one product term reads (through
// buffer and inverter gates).  The walk flattens the tree into the
// enable, which then takes the complement of its sum as one product term,
// one shareable expander for each of the sum's terms; beyond the
// expanders of a LAB (or, on a part without them, beyond a macrocell's
// product terms) the terms go to buried cells whose complements the term
// reads: an XOR of an AND of three, an OR of two and a NOR of three is a
// sum of 22 product terms (26 for its complement), which took 5 buried
// cells and 8 expanders on a LAB of 8, where the tree as a cell of its
// own takes one macrocell (with its XOR) and the enable reads that cell.
// Such a tree becomes a buffer where it fits one cell (on a part without
// expanders, Barrow, it spreads over cells either way, fewer as a
// buffer); one whose sum and complement both fit the LAB's expanders (a
// parity of four, 8 terms) stays flattened, as its expanders take no
// macrocell.  Operands the tree names twice cancel; operands that read
// signals in common leave the tree flattened.  A tree that another record
// reads beside the enable (an output of the same parity, as an open-drain
// output's enable and its pin's data often are) becomes a buffer wherever
// its sum is larger than the expanders: flattened, the sum and its
// buried cells were built once for the enable and once more for the other
// reader (a parity of six over gates, read by an output and its
// open-drain enable, took 11 buried cells for the two; as a buffer, 4
// beside the output's cell that holds it and that the enable reads).
// Where such a shared tree reads more signals than the partitioner's
// rebuild takes, the buffer is its gates' only reader, and it takes their
// logic into its own sum, which is spread flat over buried cells, while
// flattened into both readers a gate they both read stays a cell and
// each reader may be narrow enough to be rebuilt: a parity of seven
// signals and a comparison, read by an output and its open-drain enable,
// took 18 logic cells as a buffer and 16 flattened, while another of
// eight over three gates took 33 as a buffer and 34 flattened.  Such
// buffers are counted (`beyond`), so that the partitioner weighs the
// design flattened against them.
std::set<std::int32_t> parities_read_by_enables(Sizes* sizes, double cell, Support* support, int* beyond) {
  std::set<std::int32_t> out;
  // The enable input of a TRI (its slot 10) takes one product term.
  if (ls_slot_value(10, 0) != 1) return out;
  const Readers readers;
  const double room = std::max(cell, static_cast<double>(ls_ddf.hdr.MaxExp));
  const bool macrocell_xor = ls_ddf.hdr.MaxExp > 0;
  for (std::int32_t t = 0; (t = db_find_next_record(t, DBRT_TRI)) != 0;) {
    const std::int32_t g = through_buffers(DB_ABS(ls_source(t, 2)));
    bool inverted = false;
    if (out.count(g) != 0 || !is_gate(g) || op_of(g, &inverted) != LS_TOK_XOR || !may_take_soft(g, true, sizes))
      continue;
    std::vector<std::int32_t> ops;
    std::set<std::int32_t> path;
    if (!xor_operands(g, &path, &ops)) continue;
    std::map<std::int32_t, int> named;
    for (std::int32_t o : ops) ++named[DB_ABS(o)];
    std::vector<Size> odd;
    std::set<std::int32_t> read;
    bool apart = true;
    for (const auto& [o, count] : named) {
      if (count % 2 == 0) continue;
      odd.push_back(sizes->of(o));
      std::set<std::int32_t> seen, leaves;
      leaves_of(o, 0, &seen, &leaves);
      for (std::int32_t l : leaves) apart = read.insert(l).second && apart;
    }
    // A tree that something else reads too (the output beside an
    // open-drain output's enable, say) is flattened into each reader, its
    // product terms and the buried cells they spill into built once for
    // each: as a buffer it is built once, and each reader reads its cell.
    const bool shared = readers.count(g) > 1;
    // Operands that read signals in common may leave a sum much smaller
    // than the estimate once minimised (x ^ (x & y) is x & !y), which the
    // enable's expanders may take: such a tree read by the enable alone
    // stays flattened (a shared one whose sum minimises that small goes
    // back into its readers as a small buffer does).
    if (odd.empty() || (!apart && !shared)) continue;
    Size size = odd[0];
    for (std::size_t k = 1; k < odd.size(); ++k) size = xor_of(size, odd[k]);
    if (smaller(size) <= room) continue;
    // Where the macrocell has the XOR, the buffer is taken only where the
    // tree fits one cell with it; a larger one is left to the partitioner,
    // which rebuilds the parities it finds in the enable's function over
    // the signals and cells beyond it.  A shared one is rebuilt for each
    // reader, and becomes a buffer whatever its size.
    if (macrocell_xor && !shared && tree_terms(odd, true) > room) continue;
    if (shared && support->beyond_rebuild(g)) ++*beyond;
    out.insert(g);
  }
  return out;
}

}  // namespace

int ls_xor_operand_buffers_made = 0;
int ls_xor_cascade_buffers_possible = 0;
int ls_xor_wider_buffers_possible = 0;
int ls_xor_nested_buffers_possible = 0;
int ls_xor_comparison_buffers_possible = 0;
int ls_xor_shared_enable_buffers_beyond = 0;

void ls_allow_xor_operand_buffers(int level) { buffers_level = level; }

int ls_xor_operand_buffer_level() { return buffers_level; }

int ls_keep_xor_operands() {
  ls_xor_cascade_buffers_possible = 0;
  ls_xor_wider_buffers_possible = 0;
  ls_xor_nested_buffers_possible = 0;
  ls_xor_comparison_buffers_possible = 0;
  ls_xor_shared_enable_buffers_beyond = 0;
  if (buffers_level == 0 || ls_ddf.hdr.LUTInputs != 0 || ls_ddf.hdr.PTPerMC <= 0 ||
      !ls_can_do_auto_soft_insert)
    return 0;
  const double cell = ls_ddf.hdr.PTPerMC;
  // Parts without expanders (Barrow) have no XOR in the macrocell to take
  // an operand of one product term beside the sum.
  const bool macrocell_xor = ls_ddf.hdr.MaxExp > 0;
  Sizes sizes;
  Support support;
  // The buffers of the trees within the functions of `wide`: AND and OR
  // operands of a tree whose flattened sum is larger than over them as
  // signals, and parities under AND and OR gates.
  auto kept_within = [&](const std::set<std::int32_t>& wide) {
    std::set<std::int32_t> kept;
    for (int type : {DBRT_XOR, DBRT_XNOR})
      for (std::int32_t g = 0; (g = db_find_next_record(g, type)) != 0;) {
        if (wide.count(g) == 0) continue;
        std::vector<std::int32_t> ops;
        std::set<std::int32_t> path;
        if (!xor_operands(g, &path, &ops) || ops.size() < 2) continue;
        std::vector<Size> flat(ops.size()), over(ops.size());
        double cells_terms = 0;
        std::vector<std::int32_t> chosen;
        for (std::size_t k = 0; k < ops.size(); ++k) {
          flat[k] = over[k] = sizes.of(ops[k]);
          if (may_take_soft(DB_ABS(ops[k]), false, &sizes)) {
            chosen.push_back(DB_ABS(ops[k]));
            cells_terms += std::max(cell, smaller(flat[k]));
            over[k] = {};
          }
        }
        if (chosen.empty() || tree_terms(flat, macrocell_xor) <= cell ||
            tree_terms(flat, macrocell_xor) <= tree_terms(over, macrocell_xor) + cells_terms)
          continue;
        kept.insert(chosen.begin(), chosen.end());
      }
    // A parity under AND and OR gates multiplies the product terms of the
    // logic beside it, and copies its own into every such reader: one of
    // more product terms than a macrocell has becomes a buffer, whose sum
    // (of few enough signals) the partitioner may then rebuild as a cascade
    // of XOR cells.
    const std::set<std::int32_t> under = read_under_and_or(wide);
    for (int type : {DBRT_XOR, DBRT_XNOR})
      for (std::int32_t g = 0; (g = db_find_next_record(g, type)) != 0;)
        if (under.count(g) != 0 && wide.count(g) != 0 && may_take_soft(g, true, &sizes) &&
            smaller(sizes.of(g)) > cell)
          kept.insert(g);
    return kept;
  };
  // At level 2 the trees of every primitive input are weighed, as a
  // designer would place buffers: a part whose macrocells have no XOR
  // (Basalt) leaves a flattened parity to the partitioner's rebuild, which
  // finds only the classes of signals the flattened sum shows, so that an
  // AND or OR operand read beside other logic (an OR of four XOR a
  // comparison) may stay copied into the parity's product terms.
  std::set<std::int32_t> kept = kept_within(in_wide_slots(&support, every_tree()));
  // At level 1 the buffers level 2 would make otherwise are counted
  // (ls_xor_wider_buffers_possible): where there are none, the two levels
  // synthesise the same design, and a compile need not run the other.
  if (buffers_level == 1) {
    const std::set<std::int32_t> wider = kept_within(in_wide_slots(&support, true));
    for (std::int32_t r : wider) ls_xor_wider_buffers_possible += kept.count(r) == 0 ? 1 : 0;
    for (std::int32_t r : kept) ls_xor_wider_buffers_possible += wider.count(r) == 0 ? 1 : 0;
  }
  const std::set<std::int32_t> hidden = hidden_parities(&support, &sizes, cell);
  kept.insert(hidden.begin(), hidden.end());
  // The parities a register's rewrite puts beside their own signals are
  // buffers only with every tree's buffers: as buffers they saved cells in
  // 22 of 1,002 Basalt designs of registers and latches and cost one to
  // four in 11 (the partitioner's rebuild of the flattened sum shared
  // their cells with other logic), so the usual run counts them among the
  // wider buffers, for the partitioner to weigh that run.
  const std::vector<RewrittenParity> candidates = rewritten_parity_candidates(&sizes, cell);
  const std::set<std::int32_t> rewritten = rewritten_parities(candidates, false);
  // Where the signal beside the parity is one of the parity's own
  // operands (J a parity of seven, K one of the seven), the flattened sum
  // builds the parity again over the other six, beside the cell its other
  // reader takes: such a parity is a buffer in every run (7 cells against
  // 4 on the smallest such design).  A signal found only deeper, under a
  // gate the parity reads, shares the rebuilt cells with that gate as
  // often as not, and stays weighed with every tree's buffers.
  if (buffers_level == 1 || buffers_level == 3) {
    const std::set<std::int32_t> own = rewritten_parities(candidates, true);
    kept.insert(own.begin(), own.end());
  }
  for (std::int32_t r : rewritten)
    if (buffers_level == 1 && kept.count(r) == 0) ++ls_xor_wider_buffers_possible;
  if (every_tree()) kept.insert(rewritten.begin(), rewritten.end());
  // Shared parities read by other parities are buffers only with every
  // tree's buffers (level 2), which a design refused with the usual ones
  // is synthesised with: where the partitioner's rebuild finds the
  // parities in the flattened logic (parities of signals), the buffers
  // cost a cell about as often as they save one.  The usual run counts
  // them (ls_xor_nested_buffers_possible) for a refusal to go on to level
  // 2.  Against a first run that fits they are weighed only with every
  // tree's buffers, which are weighed without them too (level 4).
  const std::set<std::int32_t> nested = shared_nested_parities(&sizes, cell);
  for (std::int32_t r : nested)
    if (buffers_level == 1 && kept.count(r) == 0) ++ls_xor_nested_buffers_possible;
  if (buffers_level == 2) kept.insert(nested.begin(), nested.end());
  // Shared comparisons of words are buffers only with every tree's
  // buffers too: in a first run they made about one Basalt design in
  // thirty larger (a buffer where the readers had taken the comparison's
  // terms into free product terms), and they are counted with the wider
  // buffers for the partitioner to weigh that run near the part's size and
  // after a refusal, and on their own, for it to weigh every tree's
  // buffers without them (level 4) too.
  const std::set<std::int32_t> comparisons = shared_comparisons(&support, &sizes, cell);
  for (std::int32_t r : comparisons)
    if (buffers_level == 1 && kept.count(r) == 0) {
      ++ls_xor_wider_buffers_possible;
      ++ls_xor_comparison_buffers_possible;
    }
  if (buffers_level == 2) kept.insert(comparisons.begin(), comparisons.end());
  const std::set<std::int32_t> enables =
      parities_read_by_enables(&sizes, cell, &support, &ls_xor_shared_enable_buffers_beyond);
  kept.insert(enables.begin(), enables.end());
  // Where the macrocell's XOR takes no product term but the macrocells
  // take expanders (Basalt), in the run back to the usual buffers after
  // every other synthesis was refused (level 3), a parity kept as a
  // buffer that reads more signals than the partitioner's rebuild takes is
  // built as a cascade of buffers: the rebuild takes a buffer's parity
  // only where it reads few enough signals through the cells below it (a
  // parity over sum bits and other parities reads more), and where it does,
  // it builds the cascade from the function itself, in which repeated
  // operands cancel.
  // At level 1 the stages are only counted (ls_xor_cascade_buffers_possible):
  // where there are any, the partitioner weighs a run with them against
  // the first one that fits.
  if ((buffers_level == 1 || buffers_level == 3) && ls_ddf.hdr.MaxExp > 0 && (ls_slot_value(1, 4) & 1) == 0) {
    Stages stages(&sizes, cell, kept);
    for (std::int32_t r : kept) {
      bool inverted = false;
      if (is_gate(r) && op_of(r, &inverted) == LS_TOK_XOR && support.beyond_rebuild(r)) stages.of_tree(r);
    }
    int added = 0;
    for (std::int32_t r : stages.buffered()) added += kept.count(r) == 0 ? 1 : 0;
    ls_xor_cascade_buffers_possible = added;
    if (buffers_level == 3) kept.insert(stages.buffered().begin(), stages.buffered().end());
  }
  // Each gate becomes a SOFT buffer (the gate moved into a copy it reads),
  // read by every reader of the gate; the buffer is not marked synthesized,
  // so that the readers weigh it as they weigh a designer's buffer instead
  // of always taking its logic in.
  for (std::int32_t r : kept) {
    ls_insert_auto_soft(r, nullptr);
    if (ls_record_type(r) == DBRT_SOFT) db_ptr(r)->flags &= ~LS_FLAG_SYNTHESIZED;
  }
  return static_cast<int>(kept.size());
}

namespace {

bool shared_logic_buffers_allowed = false;

// Whether gate r is logic that the walk copies into several readers at a
// cost: an AND, OR or XOR made by no synthesis step, reading no state,
// that two or more inputs read as a function of their own, and whose
// flattened sum (the smaller of it and its complement) is more than half
// as large again as a macrocell's product terms.
bool shared_and_wide(std::int32_t r, double cell, Sizes* sizes, const Readers& readers) {
  if (!is_gate(r)) return false;
  bool inverted = false;
  const int op = op_of(r, &inverted);
  if (op != LS_TOK_AND && op != LS_TOK_OR && op != LS_TOK_XOR) return false;
  if (!may_take_soft(r, op == LS_TOK_XOR, sizes)) return false;
  return smaller(sizes->of(r)) > 1.5 * cell && readers.count(r) >= 2;
}

// The gates that some primitive's input reads, through the gates between.
std::set<std::int32_t> gates_read_by_primitives() {
  std::set<std::int32_t> reached;
  std::vector<std::int32_t> work;
  const std::int32_t last = db_get_last_record();
  auto reach = [&](std::int32_t r, int k) {
    const std::int32_t s = DB_ABS(ls_source(r, k));
    if (is_gate(s) && reached.insert(s).second) work.push_back(s);
  };
  for (std::int32_t r = DB_FIRST_ID; r < last; ++r) {
    if (!db_is_valid_record(r) || is_gate(r)) continue;
    for (int k = 0; k < ls_max_sources(ls_record_type(r)); ++k) reach(r, k);
  }
  while (!work.empty()) {
    const std::int32_t g = work.back();
    work.pop_back();
    for (int k = 0; k < info_of(g).inputs; ++k) reach(g, k);
  }
  return reached;
}

}  // namespace

int ls_shared_logic_buffers_possible = 0;

void ls_allow_shared_logic_buffers(bool allow) { shared_logic_buffers_allowed = allow; }

int ls_keep_shared_logic() {
  ls_shared_logic_buffers_possible = 0;
  if (ls_ddf.hdr.LUTInputs != 0 || ls_ddf.hdr.PTPerMC <= 0 || !ls_can_do_auto_soft_insert) return 0;
  const double cell = ls_ddf.hdr.PTPerMC;
  Sizes sizes;
  const Readers readers;
  std::vector<std::int32_t> kept;
  for (std::int32_t r : gates_read_by_primitives())
    if (shared_and_wide(r, cell, &sizes, readers)) kept.push_back(r);
  ls_shared_logic_buffers_possible = static_cast<int>(kept.size());
  if (!shared_logic_buffers_allowed) return 0;
  // Buffers like a designer's, as the parity operands above: a reader
  // whose sum stays small with the logic taken in still takes it in.
  for (std::int32_t r : kept) {
    ls_insert_auto_soft(r, nullptr);
    if (ls_record_type(r) == DBRT_SOFT) db_ptr(r)->flags &= ~LS_FLAG_SYNTHESIZED;
  }
  return static_cast<int>(kept.size());
}
