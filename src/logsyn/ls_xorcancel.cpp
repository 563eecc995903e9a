// Parity trees rewritten over the operands that do not cancel.  A design
// may name one signal twice in a parity, directly or through NOT gates,
// wires and other parities (x $ n where n = !x, or a parity of a parity
// that names some of the outer tree's operands again): x XOR x is 0, x XOR
// !x is 1 and !a XOR b is !(a XOR b), so the tree's function is the parity
// of the operands named an odd number of times, inverted where the
// inversions on the way are odd.  The walk builds each parity a primitive
// input or another gate reads as a cell of its own, and the sums over such
// cells do not show that operands of two of them cancel; the trees are
// therefore rewritten before the walk.  Each tree reads its operands
// through the XOR gates only it reads (those read elsewhere stay cells of
// their own); a parity it reads that names its other operands again is
// read through as well where that leaves fewer operands, and a tree that
// names all the operands of another parity beside its own reads that
// parity's gate instead.  Where fewer operands are left than the tree had,
// the tree's gates are wired as a chain over them; the tree's own output
// gate stays, so its readers and its name are kept.  Gates a designer
// placed, state-machine logic, and trees that would reduce to a constant
// or a single signal are left as they are.
// Every synthesis of a product-term part runs the pass, but it rewrites
// only where the compile allows it (ls_allow_xor_cancel); elsewhere it
// counts the trees it would rewrite.  Run in every synthesis unweighed, it
// made about one design in fifteen of a sweep larger and a few that fit
// refused (the partitioner's forms and rebuild weigh the trees as
// written), so the partitioner compiles a design whose trees it would
// change again with the pass on, and keeps the compile of fewer cells.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "logsyn/ls_internal.h"

namespace {

// A tree's operands beyond this many are too many to rewrite.
constexpr std::size_t kMostOperands = 64;

int type_of(std::int32_t r) { return ls_record_type(r); }

bool valid_gate(std::int32_t r) { return r >= DB_FIRST_ID && db_is_valid_record(r); }

bool is_xor(std::int32_t r) { return valid_gate(r) && (type_of(r) == DBRT_XOR || type_of(r) == DBRT_XNOR); }

bool is_pass_through(std::int32_t r) {
  return valid_gate(r) && (type_of(r) == DBRT_NOT || type_of(r) == DBRT_WIRE);
}

// Whether a gate of the design may be changed or read through: not placed
// by the designer, made by no synthesis step, reading no state.
bool changeable(std::int32_t r) {
  if ((db_ptr(r)->flags & (LS_FLAG_SYNTHESIZED | LS_FLAG_READS_STATE)) != 0) return false;
  return !db_assigned_a_place(r);
}

// The signal a source names through the NOT gates and wires that may be
// read through.
std::int32_t resolved(std::int32_t s) { return ls_through_wires(s, changeable); }

// The operands named an odd number of times, and whether the inversions
// are odd.
struct Parity {
  std::vector<std::int32_t> ids;
  bool inverted = false;

  bool names(std::int32_t id) const { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
  void add(std::int32_t s) {
    if (s < 0) inverted = !inverted;
    auto at = std::find(ids.begin(), ids.end(), DB_ABS(s));
    if (at == ids.end())
      ids.push_back(DB_ABS(s));
    else
      ids.erase(at);
  }
  // This parity with the operands of the parity p (all of which it names)
  // read as p's gate q.
  Parity reading(std::int32_t q, const Parity& p) const {
    Parity out;
    out.inverted = inverted != p.inverted;
    for (std::int32_t id : ids)
      if (!p.names(id)) out.add(id);
    out.add(q);
    return out;
  }
  // This parity with operand x read as the parity p, p's operands in x's
  // place.
  Parity through(std::int32_t x, const Parity& p) const {
    Parity out;
    out.inverted = inverted != p.inverted;
    for (std::int32_t id : ids)
      if (id != x) {
        out.add(id);
      } else {
        for (std::int32_t inner : p.ids) out.add(inner);
      }
    return out;
  }
};

// One tree: the XOR gates only it reads (its own output gate first), the
// number of operands as written, and the operands left.
struct Tree {
  std::vector<std::int32_t> gates;
  std::size_t written = 0;
  Parity left;
  bool ok = true;
};

class Cancel {
 public:
  Cancel() { count_readers(); }

  // Rewrites every tree whose operands cancel (counts them only where
  // write is false); the number rewritten.
  int run(bool write) {
    std::vector<std::int32_t> roots;
    for (int type : {DBRT_XOR, DBRT_XNOR})
      for (std::int32_t g = 0; (g = db_find_next_record(g, type)) != 0;)
        if (!is_private(g)) roots.push_back(g);
    std::sort(roots.begin(), roots.end());
    std::map<std::int32_t, Tree> trees;
    for (std::int32_t g : roots) trees.emplace(g, tree_of(g));
    read_shared_parities(roots, &trees);
    int rewritten = 0;
    for (auto& [g, tree] : trees)
      if (worth_rewriting(tree)) rewritten += !write || rewrite(tree) ? 1 : 0;
    return rewritten;
  }

 private:
  // The readers of each signal, counted through NOT gates and wires, and
  // the last reader seen.  A record named in an equation's list or a
  // product term's factors counts as two readers: it stays as it is.
  void count_readers() {
    const std::int32_t last = db_get_last_record();
    for (std::int32_t id = DB_FIRST_ID; id < last; ++id) {
      if (!db_is_valid_record(id) || is_pass_through(id)) continue;
      const int type = type_of(id);
      if (type == DBRT_EQUATION) {
        const db_equation* e = db_rec<db_equation>(id);
        count_named(db_tail<std::int32_t>(e), e->count);
        continue;
      }
      if (type == DBRT_PTERM) {
        count_named(ls_dbpt_factors(id), ls_dbpt(id)->count);
        continue;
      }
      const int n = type == DBRT_STATE ? 0 : ls_max_sources(type);
      for (int k = 0; k < n; ++k) {
        const std::int32_t s = DB_ABS(resolved(ls_stored_source(id, k)));
        if (s < DB_FIRST_ID) continue;
        ++readers_[s];
        reader_[s] = id;
      }
    }
  }

  void count_named(const std::int32_t* list, int n) {
    for (int k = 0; k < n; ++k) {
      const std::int32_t s = DB_ABS(resolved(list[k]));
      if (s >= DB_FIRST_ID) readers_[s] += 2;
    }
  }

  // An XOR gate only another XOR gate reads: part of that gate's tree.
  bool is_private(std::int32_t r) const {
    if (!is_xor(r) || !changeable(r)) return false;
    auto n = readers_.find(r);
    if (n == readers_.end() || n->second != 1) return false;
    return is_xor(reader_.at(r));
  }

  // The operands of the tree at gate g, read through the gates only it
  // reads.
  Tree written_tree(std::int32_t g) {
    Tree t;
    std::vector<std::int32_t> work = {g};
    while (!work.empty() && t.ok) {
      const std::int32_t s = work.back();
      work.pop_back();
      const std::int32_t r = DB_ABS(s);
      if (r != g && !is_private(r)) {
        t.left.add(s);
        ++t.written;
        continue;
      }
      if (t.gates.size() > kMostOperands || on_path_.count(r) != 0) t.ok = false;
      t.gates.push_back(r);
      // An XNOR, or the tree read inverted, inverts the parity.
      if ((s < 0) != (type_of(r) == DBRT_XNOR)) t.left.inverted = !t.left.inverted;
      // The second source is pushed first, so that the operands are met
      // (and the parities read through are tried) in the order written.
      for (int k = 1; k >= 0 && t.ok; --k) {
        const std::int32_t src = resolved(ls_stored_source(r, k));
        if (src == DB_VCC_ID) t.left.inverted = !t.left.inverted;
        if (src == DB_VCC_ID || src == DB_GND_ID) continue;
        if (DB_ABS(src) < DB_FIRST_ID) t.ok = false;
        work.push_back(src);
      }
    }
    return t;
  }

  // The tree at gate g, with the parities it reads read through wherever
  // that leaves fewer operands.
  Tree tree_of(std::int32_t g) {
    auto at = memo_.find(g);
    if (at != memo_.end()) return at->second;
    Tree t = written_tree(g);
    on_path_.insert(g);
    for (bool changed = t.ok; changed;) {
      changed = false;
      for (std::int32_t x : t.left.ids) {
        if (!is_xor(x) || on_path_.count(x) != 0) continue;
        const Tree inner = tree_of(x);
        if (!inner.ok) continue;
        const Parity through = t.left.through(x, inner.left);
        if (through.ids.size() >= t.left.ids.size()) continue;
        t.left = through;
        changed = true;
        break;
      }
    }
    on_path_.erase(g);
    memo_.emplace(g, t);
    return t;
  }

  // A tree that names every operand of another tree, and more, reads that
  // tree's gate instead (a parity of a parity written flat): the gate then
  // keeps its operands as they are (it reads nothing else), and a tree
  // that reads another this way is read by none, so no loop is made.
  static void read_shared_parities(const std::vector<std::int32_t>& roots,
                                   std::map<std::int32_t, Tree>* trees) {
    std::map<std::int32_t, Parity> first;
    for (const auto& [g, t] : *trees) first.emplace(g, t.left);
    std::set<std::int32_t> reading, read;
    for (std::int32_t g : roots) {
      Tree& t = trees->at(g);
      if (!t.ok || read.count(g) != 0) continue;
      for (std::int32_t q = shared_within(g, t.left, roots, *trees, first, reading); q != 0;
           q = shared_within(g, t.left, roots, *trees, first, reading)) {
        t.left = t.left.reading(q, first.at(q));
        reading.insert(g);
        read.insert(q);
      }
    }
  }

  // The tree of most operands (at least two) whose operands the parity
  // names all of, beside others, and which reads no other tree; 0 for none.
  static std::int32_t shared_within(std::int32_t g, const Parity& p, const std::vector<std::int32_t>& roots,
                                    const std::map<std::int32_t, Tree>& trees,
                                    const std::map<std::int32_t, Parity>& first,
                                    const std::set<std::int32_t>& reading) {
    const std::set<std::int32_t> named(p.ids.begin(), p.ids.end());
    std::int32_t best = 0;
    std::size_t most = 1;
    for (std::int32_t q : roots) {
      const Parity& o = first.at(q);
      if (q == g || reading.count(q) != 0 || !trees.at(q).ok || o.ids.size() <= most ||
          o.ids.size() >= p.ids.size())
        continue;
      if (!std::all_of(o.ids.begin(), o.ids.end(), [&](std::int32_t id) { return named.count(id) != 0; }))
        continue;
      best = q;
      most = o.ids.size();
    }
    return best;
  }

  static bool worth_rewriting(const Tree& t) {
    return t.ok && t.left.ids.size() >= 2 && t.left.ids.size() < t.written &&
           t.gates.size() + 1 >= t.left.ids.size();
  }

  // Wires the tree's gates as a chain over the operands left: the tree's
  // own gate XORs the gate before it with one operand, and the first gate
  // of the chain XORs two.  The operands are taken in the order of their
  // records, the latest made (deeper logic: sums, other parities) at the
  // far end and the earliest (pins and the logic near them) nearest the
  // tree's gate, so that trees over the same deeper signals begin with the
  // same gates and an operand of one product term comes last.  An XNOR
  // gate's inversion is taken back on its first source, and the tree's
  // own on the chain's first operand.
  static bool rewrite(const Tree& t) {
    std::vector<std::int32_t> ops = t.left.ids;
    std::sort(ops.begin(), ops.end(), std::greater<>());
    const std::size_t used = ops.size() - 1;
    for (std::size_t k = 0; k < used; ++k) {
      const std::int32_t gate = t.gates[k];
      const std::size_t last = ops.size() - 1 - k;  // the operand the gate takes
      std::int32_t first = k + 1 < used ? t.gates[k + 1] : ops[0];
      // The tree's inversion goes on its first operand.
      const bool invert = (k + 1 == used && t.left.inverted) != (type_of(gate) == DBRT_XNOR);
      ls_source(gate, 0) = invert ? -first : first;
      ls_source(gate, 1) = ops[last];
    }
    return true;
  }

  std::map<std::int32_t, int> readers_;
  std::map<std::int32_t, std::int32_t> reader_;
  std::map<std::int32_t, Tree> memo_;
  std::set<std::int32_t> on_path_;
};

// Whether the compile lets the pass rewrite the trees (off by default).
bool cancel_allowed = false;

}  // namespace

int ls_xor_cancel_trees_possible = 0;

void ls_allow_xor_cancel(bool allow) { cancel_allowed = allow; }

int ls_cancel_xor_operands() {
  if (ls_ddf.hdr.LUTInputs != 0) return 0;
  Cancel cancel;
  const int trees = cancel.run(cancel_allowed);
  ls_xor_cancel_trees_possible = trees;
  return cancel_allowed ? trees : 0;
}

std::int32_t ls_through_wires(std::int32_t s, bool (*passes)(std::int32_t)) {
  for (int steps = 0; steps < 64; ++steps) {
    const std::int32_t r = DB_ABS(s);
    if (!is_pass_through(r) || (passes != nullptr && !passes(r))) return s;
    const std::int32_t next = ls_stored_source(r, 0);
    if (next == 0) return 0;
    s = (s < 0) != (type_of(r) == DBRT_NOT) ? -next : next;
  }
  return 0;
}
