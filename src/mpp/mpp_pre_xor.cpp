// Parities rebuilt as cascades of XOR cells before partitioning.
// On a part whose macrocells have no shareable expanders and no XOR of
// their own (Barrow), synthesis flattens a parity of n signals into a sum
// of 2^(n-1) product terms and spreads it over buried cells of a
// macrocell's product terms each, which the readers take as a product of
// the cells' complements: a parity of 7 takes 9 cells, where a cascade of
// XOR cells of 4 inputs (8 product terms) takes 2.  The pass reads each
// cell's data sum, output enable, clear and clock from logic through
// those buried cells as a function of the signals beyond them, finds the
// classes of signals it
// depends on only through their parity (flipping two signals of a class
// never changes it; where that leaves fewer variables, combinational cells
// that hide many signals behind them and hold no parity themselves are
// kept as signals of their own), and rebuilds the sum around
// one parity cell a class, the last stage of a lone parity kept in the sum
// itself; where that does not fit, each product of buried cells' outputs
// in a product term that is together a parity reads a parity cell
// instead.  Stages are made
// from the signals in record order, so that parities of overlapping sets
// share their first stages.  The rebuilt sums are kept only where the
// cells they free outnumber the cells they make; a design with no such
// parity is left exactly as it was.  On Barrow a class of two signals is
// planned as a parity too (an XOR tree whose operands cancel leaves such
// classes only), and used only where it saves more cells than the plans
// without it.  On Basalt, whose macrocells take
// shareable expanders but have no XOR either, synthesis leaves a parity
// the same way over cells of five product terms; its pins have no
// macrocells, so the buried cell that drives a pin is rebuilt too, and a
// macrocell's sum takes the positions its control inputs leave.  A buried
// cell is rebuilt on the other families too (on Barrow where that saves
// more cells than leaving buried cells as they are): a reader that cannot
// be rebuilt itself (an output enable of one product term over the bits
// of a sum that read a parity) keeps the flattened cells only through the
// buried cells between.  Ridge
// and Slate macrocells XOR their sum with a second data input, which
// synthesis uses beside the buried cells: a buried cell is read as that
// XOR, and a cell whose second input reads the flattened logic has both
// inputs rebuilt as one function.  There each XOR cell of a cascade takes
// one operand more on that input (one product term), so that a stage of
// five product terms XORs four operands instead of three, and a lone
// parity's own cell takes its last operand there where its second input is
// free (GND, or taken into the rebuilt function): a parity of 13 takes 4
// cells where stages of three took 6.
// Where the cells a parity's operands come from hold parities themselves
// (a parity over a sum bit and another parity), read through they leave
// the parity no class of its own: a sum is also read through the cells
// only it reads, or through the cells it reads directly, every other cell
// a signal of its own.  And where readers copy the product of a parity's
// spread cells into their own sums (as synthesis takes a buffer into its
// readers), those cells stay for every reader the pass does not rebuild:
// the plans are made again with each such product read as the cell that
// holds it, and kept where they save more.
// On Basalt a class may also read the parity cells an output pin reads
// (cells that stay whatever the rebuild makes): where such cells' signals
// cover most of the class, the class's parity is their XOR with the
// signals their symmetric difference leaves, which takes fewer stages
// than the cascade over all its signals.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "genlib/ge_ddf.h"
#include "logsyn/ls.h"
#include "mpp/mpp_internal.h"
#include "primsyn/ps.h"

namespace {

using Cube = std::vector<std::int32_t>;  // signed literals, sorted
using Sum = std::vector<Cube>;
using Table = std::vector<std::uint64_t>;  // one bit a minterm

// The signals a sum may depend on, read through buried cells, for its
// table to be taken; and the variables left around the parities for the
// rebuilt sum to be minimised.
constexpr int kMostSignals = LS_PARITY_TABLE_SIGNALS;
constexpr int kMostVariables = 10;
// Product terms of that sum, or of its complement.
constexpr int kMostTerms = 64;
// Literals standing for the cells a rebuilt sum needs, before they are made.
constexpr std::int32_t kFirstPlanned = 0x70000000;

// The constant an equation slot holds: 1 VCC, 0 GND (or nothing), -1 not
// a constant.
int constant_of(std::int32_t eq) {
  if (eq == 0 || eq == DB_GND_ID) return 0;
  if (eq == DB_VCC_ID) return 1;
  const int flip = eq < 0 ? 1 : 0;
  const std::int32_t id = DB_ABS(eq);
  int v = -1;
  if (id == mpp_gnd_eq) {
    v = 0;
  } else if (id == mpp_vcc_eq) {
    v = 1;
  } else if (mpp_is_record(id, DBRT_DB_EQUATION)) {
    const std::int32_t* t = mpp_eq_terms(id);
    if (t[0] == 0) {
      v = 0;
    } else if (t[1] == 0 && mpp_is_record(DB_ABS(t[0]), DBRT_PTERM)) {
      const std::int32_t* f = mpp_factors(DB_ABS(t[0]));
      if (f[0] != 0 && f[1] == 0 && (f[0] == DB_VCC_ID || f[0] == DB_GND_ID)) v = f[0] == DB_VCC_ID ? 1 : 0;
    }
  }
  return v < 0 ? -1 : v ^ flip;
}

// The product of a term's factors; false when a factor is neither a
// cell's output nor a shareable expander (a product term read as a
// factor).
bool read_cube(std::int32_t t, Cube* c) {
  for (const std::int32_t* f = mpp_factors(t); *f != 0; ++f) {
    if (!mpp_is_record(DB_ABS(*f), DBRT_RDF) && !mpp_is_record(DB_ABS(*f), DBRT_PTERM)) return false;
    c->push_back(*f);
  }
  return !c->empty();
}

// The slot's sum as literals; false when a factor is not a cell's output
// or an expander, or the sum is not plain.
bool read_sum(std::int32_t eq, Sum* sum) {
  if (eq <= 0 || !mpp_is_record(eq, DBRT_DB_EQUATION)) return false;
  for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
    if (*t <= 0 || !mpp_is_record(*t, DBRT_PTERM)) return false;
    Cube c;
    if (!read_cube(*t, &c)) return false;
    if (c.empty()) return false;
    std::sort(c.begin(), c.end());
    sum->push_back(c);
  }
  return !sum->empty();
}

// A buried combinational cell whose output is its sum (or the sum's
// complement): one synthesis may have made of part of a flattened sum.
struct Buried {
  Sum sum;
  bool inverted = false;
  Sum second;  // what the macrocell's XOR takes beside the sum, if not a constant
};

// With `outputs`, combinational output cells (not bidirectional, always
// enabled) are read through too: the array reads such a cell's logic, not
// its pin, so its value is its sum as a buried cell's is.  So are cells
// named after the complement of what they hold (RDFWLINV, as NOT-gate
// push-back leaves them): the mark is for names only, and readers take
// the cell's sum all the same.  With `inverted_xor`, cells marked as
// inverting their sum through the XOR (RDFXORINV, the second input VCC)
// are read through as well, as the complement of their sum.  With
// `enabled_outputs`, so are output cells with an output enable (still no
// bidirectional ones): the array reads the macrocell's logic, not the pin
// the enable drives, so such a cell's value is its sum whether the pin is
// driven or not.
std::map<std::int32_t, Buried> buried_cells(bool macrocell_xor, bool outputs = false, bool inverted_xor = false,
                                            bool enabled_outputs = false) {
  constexpr int kOutputEnableSlot = 10;
  std::set<std::int32_t> tied;  // cells another cell is paired with
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = mpp_rdf(r);
    for (std::int32_t t : {c->dualio_id, c->dual_carry_id, c->lender, c->borrower, c->packed_dual}) tied.insert(DB_ABS(t));
  }
  std::map<std::int32_t, Buried> out;
  const std::uint32_t allowed =
      RDFMC | RDFCOM | RDFAUTO | (outputs ? RDFPIN | RDFOUT | RDFWLINV : 0u) | (inverted_xor ? RDFXORINV : 0u);
  constexpr std::uint32_t kModes = DB_RDF_SUM | DB_RDF_CARRY | DB_RDF_CASCADE | DB_RDF_COUNTER |
                                   DB_RDF_UNUSED_INPUT | DB_RDF_AUTO_GLOBAL;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = mpp_rdf(r);
    if ((c->rdf_bits & (RDFMC | RDFCOM)) != (RDFMC | RDFCOM) || (c->rdf_bits & ~allowed) != 0) continue;
    if ((c->mode_bits & kModes) != 0 || c->dualio_id != 0 || c->dual_carry_id != 0 || c->lender != 0 ||
        c->borrower != 0 || c->expander != 0 || c->packed_dual != 0 || tied.count(r) != 0)
      continue;
    const int second = constant_of(c->input_eqs[1]);
    // A mark that says otherwise than the equation leaves the cell unread.
    if ((c->rdf_bits & RDFXORINV) != 0 && second != 1) continue;
    bool plain = second >= 0 || macrocell_xor;
    const bool enabled_output = enabled_outputs && (c->rdf_bits & RDFOUT) != 0;
    for (int k = 2; k < DB_MAXIMUM_RESOURCE_EQS && plain; ++k)
      plain = constant_of(c->input_eqs[k]) >= 0 || (enabled_output && k == kOutputEnableSlot);
    Buried b;
    if (!plain || !read_sum(c->input_eqs[0], &b.sum)) continue;
    if (second < 0 && !read_sum(c->input_eqs[1], &b.second)) continue;
    b.inverted = second == 1;
    out[r] = b;
  }
  // The expanders the cells read (Basalt's sums wider than a macrocell
  // take their rest through one), each as the product it is: read
  // through as buried cells are, but no cell.
  std::vector<std::int32_t> work;
  auto expanders_of = [&](const Sum& sum) {
    for (const Cube& c : sum)
      for (std::int32_t f : c)
        if (mpp_is_record(DB_ABS(f), DBRT_PTERM) && out.count(DB_ABS(f)) == 0) work.push_back(DB_ABS(f));
  };
  for (const auto& [id, b] : out) {
    expanders_of(b.sum);
    expanders_of(b.second);
  }
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
      Sum sum;
      if (read_sum(mpp_rdf(r)->input_eqs[k], &sum)) expanders_of(sum);
    }
  std::set<std::int32_t> unread;  // expanders whose factors are neither
  while (!work.empty()) {
    const std::int32_t t = work.back();
    work.pop_back();
    if (out.count(t) != 0 || unread.count(t) != 0) continue;
    Buried b;
    b.sum.emplace_back();
    if (!read_cube(t, &b.sum[0])) {
      unread.insert(t);
      continue;
    }
    std::sort(b.sum[0].begin(), b.sum[0].end());
    expanders_of(b.sum);
    out[t] = b;
  }
  return out;
}

// Truth tables over the numbered signals of one sum.
class Tables {
 public:
  Tables(const std::map<std::int32_t, Buried>& buried, const std::vector<std::int32_t>& vars)
      : buried_(buried), n_(static_cast<int>(vars.size())) {
    for (int k = 0; k < n_; ++k) index_[vars[static_cast<std::size_t>(k)]] = k;
    words_ = n_ <= 6 ? 1 : std::size_t{1} << (n_ - 6);
    mask_ = n_ >= 6 ? ~std::uint64_t{0} : (std::uint64_t{1} << (1u << n_)) - 1;
  }

  // A sum's table, kept: the plans of one rebuild read the same sums.
  const Table& of_sum(const Sum& s) {
    if (auto at = sums_.find(s); at != sums_.end()) return at->second;
    return sums_.emplace(s, table_of_sum(s)).first->second;
  }

 private:
  // Each product is ANDed word by word into one scratch table (a table
  // of one word, with a local, where the signals are six or fewer).
  Table table_of_sum(const Sum& s) {
    Table out(words_, 0);
    if (words_ == 1) {
      for (const Cube& c : s) {
        std::uint64_t t = mask_;
        for (std::int32_t f : c) {
          const std::uint64_t l = of_literal(DB_ABS(f))[0];
          t &= f < 0 ? ~l & mask_ : l;
        }
        out[0] |= t;
      }
      return out;
    }
    Table t(words_);
    for (const Cube& c : s) {
      std::fill(t.begin(), t.end(), mask_);
      for (std::int32_t f : c) {
        const Table& l = of_literal(DB_ABS(f));
        for (std::size_t w = 0; w < words_; ++w) t[w] &= f < 0 ? ~l[w] & mask_ : l[w];
      }
      for (std::size_t w = 0; w < words_; ++w) out[w] |= t[w];
    }
    return out;
  }

  const Table& of_literal(std::int32_t id) {
    if (auto at = memo_.find(id); at != memo_.end()) return at->second;
    Table t(words_, 0);
    if (auto v = index_.find(id); v != index_.end()) {
      const int k = v->second;
      static constexpr std::uint64_t kPattern[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull,
                                                    0xF0F0F0F0F0F0F0F0ull, 0xFF00FF00FF00FF00ull,
                                                    0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
      for (std::size_t w = 0; w < words_; ++w)
        t[w] = (k < 6 ? kPattern[k] : (((w >> (k - 6)) & 1) != 0 ? ~std::uint64_t{0} : 0)) & mask_;
    } else {
      const Buried& b = buried_.at(id);
      t = table_of_sum(b.sum);
      if (!b.second.empty()) {
        const Table x = table_of_sum(b.second);
        for (std::size_t w = 0; w < words_; ++w) t[w] ^= x[w];
      }
      if (b.inverted)
        for (std::uint64_t& w : t) w = ~w & mask_;
    }
    return memo_.emplace(id, t).first->second;
  }

  const std::map<std::int32_t, Buried>& buried_;
  int n_;
  std::size_t words_;
  std::uint64_t mask_;
  std::map<std::int32_t, int> index_;
  std::map<std::int32_t, Table> memo_;
  std::map<Sum, Table> sums_;
};

Sum minimised(const std::vector<bool>& on, int m, int most);

// The functions minimised so far in this process, by their minterms and
// `most`: minimised is a function of these alone.  Dropped once they are
// many (only the time to find them again is lost).
constexpr std::size_t kMostMinimisedKept = 1 << 14;

struct MinimisedKey {
  std::vector<bool> on;
  int most;
  bool operator==(const MinimisedKey&) const = default;
};

struct MinimisedKeyHash {
  std::size_t operator()(const MinimisedKey& k) const {
    return std::hash<std::vector<bool>>{}(k.on) * 31 + static_cast<std::size_t>(k.most);
  }
};

const Sum& minimised_kept(const std::vector<bool>& on, int m, int most) {
  static std::unordered_map<MinimisedKey, Sum, MinimisedKeyHash> kept;
  MinimisedKey key{on, most};
  auto at = kept.find(key);
  if (at != kept.end()) return at->second;
  if (kept.size() >= kMostMinimisedKept) kept.clear();
  return kept.emplace(std::move(key), minimised(on, m, most)).first->second;
}

// The cells and signals a sum's literals name, each once, in the order
// of their first literal (a flattened sum names the same few in each of
// its many product terms), appended to `out` where not in it yet.
void add_named(const Sum& s, std::vector<std::int32_t>* out) {
  for (const Cube& c : s)
    for (std::int32_t f : c)
      if (std::find(out->begin(), out->end(), DB_ABS(f)) == out->end()) out->push_back(DB_ABS(f));
}

// The signals beyond the buried cells that a cell reads, at most `most`
// + 1 of them (more make no table); the cells of `opaque` are signals of
// their own, not read through.
class ReadGraph;

class Signals {
 public:
  explicit Signals(const std::map<std::int32_t, Buried>& buried, std::set<std::int32_t> opaque = {},
                   int most = kMostSignals)
      : buried_(buried), opaque_(std::move(opaque)), most_(most) {}
  ~Signals();

  // Whether these are the signals of those buried cells.
  bool reads(const std::map<std::int32_t, Buried>& buried) const { return &buried == &buried_; }

  // What the buried cells read, numbered for the search for cells to keep
  // as signals (ReadGraph): it depends on the buried cells alone.
  ReadGraph& read_graph();

  // False when the signals are too many or the buried cells loop.  Each
  // signal is read once, in the order of its first literal: a flattened
  // sum names the same few signals in each of its many product terms, and
  // a buried cell's signals are merged into `out` only once.
  bool of_sum(const Sum& s, std::set<std::int32_t>* out) {
    // The ids seen, in a list of this depth of the walk kept from one call
    // to the next (a cell's signals are read through its sum, one depth
    // further; a deque keeps the lists in place as it grows).
    if (depth_ == seen_.size()) seen_.emplace_back();
    std::vector<std::int32_t>& seen = seen_[depth_];
    seen.clear();
    ++depth_;
    bool ok = true;
    for (const Cube& c : s) {
      for (std::int32_t f : c) {
        const std::int32_t id = DB_ABS(f);
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        if (!of_literal(id, out)) {
          ok = false;
          break;
        }
      }
      if (!ok) break;
    }
    --depth_;
    return ok && static_cast<int>(out->size()) <= most_;
  }

  // By buried cell: whether it may be kept as a signal of its own (see
  // cut_signals), once found.
  std::map<std::int32_t, bool> keepable;
  // What a buried cell's sum and second input name (add_named), once
  // found.
  const std::vector<std::int32_t>& named_by(std::int32_t id) {
    auto at = named_.find(id);
    if (at != named_.end()) return at->second;
    std::vector<std::int32_t> named;
    const Buried& b = buried_.at(id);
    add_named(b.sum, &named);
    add_named(b.second, &named);
    return named_.emplace(id, std::move(named)).first->second;
  }

  // minimised(on, m, most), found once for each function: the plans of
  // one rebuild, and the rebuilds of every run of a compile (the forms
  // weighed and the runs back to one), minimise the same functions.
  const Sum& minimised_once(const std::vector<bool>& on, int m, int most) {
    return minimised_kept(on, m, most);
  }

  // By the sums (an absent one empty): what cut_signals found, once found.
  std::map<std::vector<Sum>, std::set<std::int32_t>> cuts;

  // The truth tables over `vars`, their literals' tables kept from one
  // call to the next: the plans of one rebuild read the same sums over the
  // same signals.
  Tables& tables_over(const std::vector<std::int32_t>& vars) {
    auto at = tables_.find(vars);
    if (at == tables_.end()) at = tables_.emplace(vars, Tables(buried_, vars)).first;
    return at->second;
  }

 private:
  bool of_literal(std::int32_t id, std::set<std::int32_t>* out) {
    auto b = buried_.find(id);
    if (b == buried_.end() || opaque_.count(id) != 0) {
      out->insert(id);
      return static_cast<int>(out->size()) <= most_;
    }
    auto at = memo_.find(id);
    if (at == memo_.end()) {
      if (!on_path_.insert(id).second) return false;
      std::set<std::int32_t> mine;
      const bool ok = of_sum(b->second.sum, &mine) && of_sum(b->second.second, &mine);
      on_path_.erase(id);
      at = memo_.emplace(id, ok ? mine : std::set<std::int32_t>{}).first;
      if (!ok) failed_.insert(id);
    }
    if (failed_.count(id) != 0) return false;
    out->insert(at->second.begin(), at->second.end());
    return static_cast<int>(out->size()) <= most_;
  }

  const std::map<std::int32_t, Buried>& buried_;
  std::set<std::int32_t> opaque_;
  int most_;
  std::map<std::int32_t, std::set<std::int32_t>> memo_;
  std::set<std::int32_t> on_path_, failed_;
  std::deque<std::vector<std::int32_t>> seen_;  // by depth: the ids of_sum saw
  std::size_t depth_ = 0;
  std::unique_ptr<ReadGraph> graph_;
  std::map<std::vector<std::int32_t>, Tables> tables_;
  std::map<std::int32_t, std::vector<std::int32_t>> named_;
};

// How far the search for cells to keep as signals reads: the signals
// beyond the buried cells, the buried cells it weighs, and the cells it
// keeps.
constexpr int kMostCutSignals = 4 * kMostSignals;
constexpr std::size_t kMostCutCells = 64;
constexpr int kMostCutRounds = 8;

// Whether every signal is a cell's output (an expander that could not be
// read through is none).
bool all_cells(const std::set<std::int32_t>& signals) {
  return std::all_of(signals.begin(), signals.end(), [](std::int32_t id) { return mpp_is_record(id, DBRT_RDF); });
}

bool bit(const Table& t, std::uint32_t x) { return ((t[x >> 6] >> (x & 63)) & 1) != 0; }

// Which cubes of m variables are implicants of a function (on: one flag a
// minterm), by the cube's ternary index: digit k is 0 or 1 where variable
// k is fixed so, 2 where it is free.  A cube with a free variable is an
// implicant when both its halves are, so each cube is found once from two
// with one free variable fewer: 3^m steps where testing every cube's
// minterms took up to 4^m.
class Implicants {
 public:
  Implicants(const std::vector<bool>& on, int m) : all_((1u << m) - 1), weight_(std::size_t{1} << m, 0) {
    std::uint32_t power = 1;
    std::vector<std::uint32_t> power_of(static_cast<std::size_t>(m) + 1);
    for (int k = 0; k <= m; ++k, power *= 3) power_of[static_cast<std::size_t>(k)] = power;
    for (std::uint32_t x = 1; x <= all_; ++x)
      weight_[x] = weight_[x & (x - 1)] + power_of[static_cast<std::size_t>(std::countr_zero(x))];
    is_.assign(power_of[static_cast<std::size_t>(m)], 0);
    for (std::uint32_t free = 0; free <= all_; ++free) {
      const std::uint32_t care = all_ & ~free;
      const std::uint32_t low = free & (~free + 1);
      for (std::uint32_t value = care;; value = (value - 1) & care) {
        is_[index(care, value)] =
            free == 0 ? on[value]
                      : is_[index(care | low, value)] != 0 && is_[index(care | low, value | low)] != 0;
        if (value == 0) break;
      }
    }
  }

  // Whether the cube of the variables of `care` at their bits in `value` is one.
  bool of(std::uint32_t care, std::uint32_t value) const { return is_[index(care, value)] != 0; }

 private:
  std::size_t index(std::uint32_t care, std::uint32_t value) const {
    return 2 * std::size_t{weight_[all_ & ~care]} + weight_[value];
  }

  std::uint32_t all_;
  std::vector<std::uint32_t> weight_;  // by variable set: the sum of 3^k over its variables k
  std::vector<std::uint8_t> is_;
};

// A small sum of products of a function of m variables (on: one flag a
// minterm): prime implicants, then a greedy cover.  Literals are ±(k+1).
// Empty when it takes more than `most` product terms.
Sum minimised(const std::vector<bool>& on, int m, int most) {
  const std::uint32_t all = (1u << m) - 1;
  const Implicants implicants(on, m);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> primes;
  for (std::uint32_t care = 0; care <= all; ++care)
    for (std::uint32_t value = care;; value = (value - 1) & care) {
      if (implicants.of(care, value)) {
        bool prime = true;
        for (std::uint32_t b = care; b != 0 && prime; b &= b - 1) {
          const std::uint32_t low = b & (~b + 1);
          prime = !implicants.of(care & ~low, value & ~low);
        }
        if (prime) primes.emplace_back(care, value);
      }
      if (value == 0) break;
    }
  // The greedy cover takes, while any minterm is left, the first prime
  // that covers the most minterms left.  Each prime's count of minterms
  // left is kept, and lowered for every prime of a minterm as it is
  // covered (the primes of each minterm listed once, by minterm), so that
  // a step scans the counts instead of every prime's minterms.
  std::vector<int> left(primes.size(), 0);
  std::vector<std::uint32_t> first(on.size() + 1, 0);  // by minterm: where its primes start in of_minterm
  auto minterms_of = [&](std::size_t p, auto&& take) {
    const std::uint32_t free = all & ~primes[p].first;
    for (std::uint32_t s = free;; s = (s - 1) & free) {
      take(primes[p].second | s);
      if (s == 0) break;
    }
  };
  for (std::size_t p = 0; p < primes.size(); ++p)
    minterms_of(p, [&](std::uint32_t x) {
      ++first[x + 1];
      ++left[p];
    });
  for (std::size_t x = 0; x < on.size(); ++x) first[x + 1] += first[x];
  std::vector<std::uint32_t> of_minterm(first.back());
  {
    std::vector<std::uint32_t> at(first.begin(), first.end() - 1);
    for (std::size_t p = 0; p < primes.size(); ++p)
      minterms_of(p, [&](std::uint32_t x) { of_minterm[at[x]++] = static_cast<std::uint32_t>(p); });
  }
  // A prime's minterms all lie in the function, so every minterm a prime
  // holds is left at first; the others are never counted.
  std::vector<std::uint8_t> covered(on.size(), 0);
  for (std::uint32_t x = 0; x <= all; ++x) covered[x] = on[x] ? 0 : 1;
  Sum out;
  for (;;) {
    std::size_t best = primes.size();
    int best_count = 0;
    for (std::size_t p = 0; p < primes.size(); ++p)
      if (left[p] > best_count) {
        best = p;
        best_count = left[p];
      }
    if (best == primes.size()) return out;
    if (static_cast<int>(out.size()) == most) return {};
    const auto [care, value] = primes[best];
    minterms_of(best, [&](std::uint32_t x) {
      if (covered[x] != 0) return;
      covered[x] = 1;
      for (std::uint32_t k = first[x]; k < first[x + 1]; ++k) --left[of_minterm[k]];
    });
    Cube c;
    for (int k = 0; k < m; ++k)
      if ((care >> k) & 1) c.push_back((value >> k) & 1 ? k + 1 : -(k + 1));
    out.push_back(c);
  }
}

Sum normal(Sum s) {
  for (Cube& c : s) std::sort(c.begin(), c.end());
  std::sort(s.begin(), s.end());
  return s;
}

// The XOR (odd) or XNOR of the operands as a sum of products.
Sum parity_sum(const std::vector<std::int32_t>& ops, bool odd) {
  Sum s;
  const std::uint32_t n = static_cast<std::uint32_t>(ops.size());
  for (std::uint32_t m = 0; m < (1u << n); ++m) {
    if ((std::popcount(m) & 1) != (odd ? 1 : 0)) continue;
    Cube c;
    for (std::uint32_t k = 0; k < n; ++k) c.push_back((m >> k) & 1 ? ops[k] : -ops[k]);
    s.push_back(c);
  }
  return normal(s);
}

// The cells the rebuilt sums need, made once each: a stage of a cascade
// or a sum around parities.  Planned cells read signals and cells planned
// before them only.
struct Planned {
  // Ridge and Slate: a stage cell's macrocell XORs its sum with one more
  // operand on its second data input (one product term of its own).
  bool xor_input = false;
  std::map<std::pair<Sum, std::int32_t>, std::int32_t> ids;
  std::vector<Sum> sums;
  std::vector<std::int32_t> seconds;  // by cell: the literal of its second input, 0 for none

  std::int32_t cell(const Sum& s, std::int32_t second = 0) {
    if (auto at = ids.find({s, second}); at != ids.end()) return at->second;
    const auto id = static_cast<std::int32_t>(kFirstPlanned + sums.size());
    ids.emplace(std::make_pair(s, second), id);
    sums.push_back(s);
    seconds.push_back(second);
    return id;
  }
  // What a planned cell reads: its sum and its second input.
  Sum reads(std::int32_t id) const {
    const auto k = static_cast<std::size_t>(id - kFirstPlanned);
    Sum r = sums[k];
    if (seconds[k] != 0) r.push_back({seconds[k]});
    return r;
  }
  // A cell of the parity of the operands: where the macrocell has the XOR,
  // the last operand on its second input and the others' parity as the sum.
  std::int32_t stage_cell(std::vector<std::int32_t> st) {
    if (!xor_input || st.size() < 2) return cell(parity_sum(st, true));
    const std::int32_t second = st.back();
    st.pop_back();
    return cell(parity_sum(st, true), second);
  }
  // The operands of a parity's last stage, at most `width` of them: the
  // operands in order, the first `stage` of them in a cell (one more on the
  // macrocell's XOR), that cell and the next ones in the next, and so on.
  std::vector<std::int32_t> cascade(std::vector<std::int32_t> ops, std::size_t stage, std::size_t width) {
    std::sort(ops.begin(), ops.end());
    const std::size_t per_cell = stage + (xor_input ? 1 : 0);
    std::vector<std::int32_t> acc;
    std::size_t next = 0;
    while (acc.size() + ops.size() - next > width) {
      std::vector<std::int32_t> st = acc;
      while (st.size() < per_cell && next < ops.size()) st.push_back(ops[next++]);
      acc = {stage_cell(st)};
    }
    acc.insert(acc.end(), ops.begin() + static_cast<std::ptrdiff_t>(next), ops.end());
    return acc;
  }
};

// The table of a function of n signals with signal k flipped in every
// minterm.  Below six a bit moves within its word (the pattern holds the
// minterms whose bit k is set), above it whole words trade places.
// Word w of table f with signal k flipped.
std::uint64_t flipped_word(const Table& f, std::size_t w, int k) {
  static constexpr std::uint64_t kHigh[6] = {0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull,
                                             0xF0F0F0F0F0F0F0F0ull, 0xFF00FF00FF00FF00ull,
                                             0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};
  if (k >= 6) return f[w ^ (std::size_t{1} << (k - 6))];
  const unsigned shift = 1u << k;
  return ((f[w] & kHigh[k]) >> shift) | ((f[w] & ~kHigh[k]) << shift);
}

std::size_t words_of(int n) { return n <= 6 ? 1 : std::size_t{1} << (n - 6); }

std::uint64_t minterm_mask(int n) { return n >= 6 ? ~std::uint64_t{0} : (std::uint64_t{1} << (1u << n)) - 1; }

Table flipped(const Table& f, int n, int k) {
  Table g(words_of(n));
  for (std::size_t w = 0; w < g.size(); ++w) g[w] = flipped_word(f, w, k);
  return g;
}

// Whether two tables of a function of n signals agree on every minterm.
bool same_minterms(const Table& f, const Table& g, int n) {
  const std::uint64_t mask = minterm_mask(n);
  for (std::size_t w = 0; w < words_of(n); ++w)
    if (((f[w] ^ g[w]) & mask) != 0) return false;
  return true;
}

// Whether f agrees with g with signal k flipped on every minterm (no
// table is made: the classes compare every pair of signals).
bool same_minterms_flipped(const Table& f, const Table& g, int n, int k) {
  const std::uint64_t mask = minterm_mask(n);
  for (std::size_t w = 0; w < words_of(n); ++w)
    if (((f[w] ^ flipped_word(g, w, k)) & mask) != 0) return false;
  return true;
}

// The signals a function of n signals depends on, in the classes of those
// it depends on only through their parity (flipping two of a class never
// changes it), by the class's first signal.  The tables are compared a
// word at a time.
std::map<int, std::vector<int>> find_parity_classes(const Table& f, int n) {
  std::vector<int> cls(static_cast<std::size_t>(n));
  std::iota(cls.begin(), cls.end(), 0);
  std::vector<bool> depends(static_cast<std::size_t>(n), false);
  std::vector<Table> by_one(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    by_one[static_cast<std::size_t>(v)] = flipped(f, n, v);
    depends[static_cast<std::size_t>(v)] = !same_minterms(f, by_one[static_cast<std::size_t>(v)], n);
  }
  for (int u = 0; u < n; ++u) {
    if (!depends[static_cast<std::size_t>(u)] || cls[static_cast<std::size_t>(u)] != u) continue;
    for (int v = u + 1; v < n; ++v) {
      if (!depends[static_cast<std::size_t>(v)] || cls[static_cast<std::size_t>(v)] != v) continue;
      if (same_minterms_flipped(f, by_one[static_cast<std::size_t>(u)], n, v))
        cls[static_cast<std::size_t>(v)] = u;
    }
  }
  std::map<int, std::vector<int>> classes;
  for (int v = 0; v < n; ++v)
    if (depends[static_cast<std::size_t>(v)]) classes[cls[static_cast<std::size_t>(v)]].push_back(v);
  return classes;
}

// The classes found so far in this process, by the table and its signals'
// count: every run of a compile reads the same functions again.  Dropped
// once they are many (only the time to find them again is lost).
constexpr std::size_t kMostClassesKept = 1 << 12;

std::map<int, std::vector<int>> parity_classes(const Table& f, int n) {
  static std::map<std::pair<int, Table>, std::map<int, std::vector<int>>> kept;
  Table key_table(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(words_of(n)));
  if (n < 6) key_table[0] &= minterm_mask(n);
  auto key = std::make_pair(n, std::move(key_table));
  auto at = kept.find(key);
  if (at != kept.end()) return at->second;
  if (kept.size() >= kMostClassesKept) kept.clear();
  return kept.emplace(std::move(key), find_parity_classes(f, n)).first->second;
}

// The signals the sums read beyond every buried cell; false when they are
// more than a table takes.
bool read_signals(std::initializer_list<const Sum*> sums, Signals* signals, std::set<std::int32_t>* out) {
  for (const Sum* sum : sums)
    if (sum != nullptr && !signals->of_sum(*sum, out)) return false;
  return true;
}

// The buried cells and signals that sums read, numbered, for the search
// for cells to keep as signals: each trial of that search counts the
// signals with one more cell kept, and walks these vectors instead of the
// sums and the maps and sets a general walk needs.
class ReadGraph {
 public:
  ReadGraph(const std::map<std::int32_t, Buried>& buried, Signals* signals)
      : buried_(buried), signals_(signals) {}

  // The nodes of the ids; what a buried cell reads is numbered the first
  // time any search reaches it, so that the searches over one set of
  // buried cells number each cell once.
  std::vector<int> nodes_of(const std::vector<std::int32_t>& ids) {
    const std::size_t first_new = ids_.size();
    std::vector<int> out;
    for (std::int32_t id : ids) out.push_back(node(id));
    for (std::size_t k = first_new; k < ids_.size(); ++k) {
      if (buried_.count(ids_[k]) == 0) continue;
      std::vector<int> reads;
      for (std::int32_t id : signals_->named_by(ids_[k])) reads.push_back(node(id));
      reads_[k] = std::move(reads);
      through_[k] = true;
    }
    return out;
  }

  // The node of a cell, -1 where no search reached it.
  int node_of(std::int32_t id) const {
    auto at = index_.find(id);
    return at != index_.end() ? at->second : -1;
  }

  // Marks the node's cell as a signal of its own (or not).
  void keep(int node, bool kept) { kept_[static_cast<std::size_t>(node)] = kept ? 1 : 0; }

  // Whether the buried cells read from the roots loop.
  bool loops(const std::vector<int>& roots) {
    // A node is on the path where it holds this walk's odd mark, done
    // where it holds the even one; each path entry a node and its next read.
    if (marks_.size() != ids_.size()) marks_.resize(ids_.size(), 0);
    marks_base_ += 2;
    const unsigned on_path = marks_base_ - 1, done = marks_base_;
    std::vector<std::pair<std::size_t, std::size_t>> path;
    for (int root : roots) {
      if (marks_[static_cast<std::size_t>(root)] >= on_path) continue;
      path.emplace_back(static_cast<std::size_t>(root), 0);
      marks_[static_cast<std::size_t>(root)] = on_path;
      while (!path.empty()) {
        auto& [k, next] = path.back();
        if (!through_[k] || next == reads_[k].size()) {
          marks_[k] = done;
          path.pop_back();
          continue;
        }
        const auto to = static_cast<std::size_t>(reads_[k][next++]);
        if (marks_[to] == on_path) return true;
        if (marks_[to] < on_path) {
          marks_[to] = on_path;
          path.emplace_back(to, 0);
        }
      }
    }
    return false;
  }

  // How many signals the roots read beyond the buried cells, the kept
  // cells signals of their own; -1 where they are more than `most`.
  int count(const std::vector<int>& roots, int most) {
    // A node is seen in this count where it holds the count's number.
    if (seen_.size() != ids_.size()) seen_.resize(ids_.size(), 0);
    ++counts_;
    work_.assign(roots.rbegin(), roots.rend());
    int found = 0;
    while (!work_.empty()) {
      const auto k = static_cast<std::size_t>(work_.back());
      work_.pop_back();
      if (seen_[k] == counts_) continue;
      seen_[k] = counts_;
      if (!through_[k] || kept_[k] != 0) {
        if (++found > most) return -1;
        continue;
      }
      for (int n : reads_[k])
        if (seen_[static_cast<std::size_t>(n)] != counts_) work_.push_back(n);
    }
    return found;
  }

 private:
  int node(std::int32_t id) {
    auto [at, added] = index_.emplace(id, static_cast<int>(ids_.size()));
    if (added) {
      ids_.push_back(id);
      reads_.emplace_back();
      through_.push_back(false);
      kept_.push_back(0);
    }
    return at->second;
  }

  const std::map<std::int32_t, Buried>& buried_;
  Signals* signals_;
  std::unordered_map<std::int32_t, int> index_;
  std::vector<std::int32_t> ids_;
  std::vector<std::vector<int>> reads_;  // by node: what a buried cell's sum and second input name
  std::vector<bool> through_;            // by node: a buried cell, read through unless kept
  std::vector<char> kept_;
  std::vector<unsigned> seen_, marks_;
  unsigned counts_ = 0, marks_base_ = 0;
  std::vector<int> work_;
};

ReadGraph& Signals::read_graph() {
  if (graph_ == nullptr) graph_ = std::make_unique<ReadGraph>(buried_, this);
  return *graph_;
}

Signals::~Signals() = default;

// The signals the sums read beyond the buried cells, with some buried
// cells kept as signals of their own; empty where no cell is worth keeping.
// A parity synthesis flattened may read a cell that hides many signals
// behind it (a comparison of eight inputs, say): read through, that
// cell's signals leave too many for a table or keep the parity's class
// apart from the cell.  The cells are taken one at a time, each the one
// that leaves the fewest signals, while that leaves fewer, and only cells
// whose own function holds no parity.
std::set<std::int32_t> search_cut_signals(std::initializer_list<const Sum*> sums,
                                          const std::map<std::int32_t, Buried>& buried, Signals* signals) {
  auto read = [&](Signals& s, std::set<std::int32_t>* out) { return read_signals(sums, &s, out); };
  std::vector<std::int32_t> roots;
  for (const Sum* sum : sums)
    if (sum != nullptr) add_named(*sum, &roots);
  // The buried cells the sums read, directly or through others.
  std::vector<std::int32_t> cells, work;
  std::set<std::int32_t> seen;
  auto visit = [&](const std::vector<std::int32_t>& named) {
    for (std::int32_t id : named)
      if (buried.count(id) != 0 && seen.insert(id).second) work.push_back(id);
  };
  visit(roots);
  while (!work.empty() && cells.size() < kMostCutCells) {
    const std::int32_t id = work.back();
    work.pop_back();
    if (mpp_is_record(id, DBRT_RDF)) cells.push_back(id);
    visit(signals->named_by(id));
  }
  // A cell is kept as a signal only where its own function, read
  // plainly, depends on no parity of three or more signals: one that does
  // is read through, for its parity to be rebuilt.
  auto keepable = [&](std::int32_t c) {
    if (auto at = signals->keepable.find(c); at != signals->keepable.end()) return at->second;
    const Buried& b = buried.at(c);
    std::set<std::int32_t> own;
    bool ok = signals->of_sum(b.sum, &own) && signals->of_sum(b.second, &own) && all_cells(own);
    if (ok) {
      const std::vector<std::int32_t> vars(own.begin(), own.end());
      Tables& tables = signals->tables_over(vars);
      Table f = tables.of_sum(b.sum);
      if (!b.second.empty()) {
        const Table x = tables.of_sum(b.second);
        for (std::size_t w = 0; w < f.size(); ++w) f[w] ^= x[w];
      }
      for (const auto& [first, members] : parity_classes(f, static_cast<int>(vars.size())))
        ok = ok && members.size() < 3;
    }
    signals->keepable[c] = ok;
    return ok;
  };
  std::set<std::int32_t> kept;
  // The graph of what the buried cells read, numbered once for all the
  // searches over these buried cells (one of its own where the signals
  // read others).
  std::optional<ReadGraph> own_graph;
  ReadGraph& graph = signals->reads(buried) ? signals->read_graph() : own_graph.emplace(buried, signals);
  const std::vector<int> root_nodes = graph.nodes_of(roots);
  int count = graph.loops(root_nodes) ? -1 : graph.count(root_nodes, kMostCutSignals);
  if (count < 0) return {};
  for (int round = 0; round < kMostCutRounds; ++round) {
    std::int32_t best = 0;
    for (std::int32_t c : cells) {
      const int node = graph.node_of(c);
      if (node < 0 || kept.count(c) != 0 || !keepable(c)) continue;
      graph.keep(node, true);
      // A trial is better only below the best count so far: its count
      // stops there.
      if (const int found = graph.count(root_nodes, std::min(kMostCutSignals, count - 1));
          found >= 0 && found < count) {
        best = c;
        count = found;
      }
      graph.keep(node, false);
    }
    if (best == 0) break;
    kept.insert(best);
    graph.keep(graph.node_of(best), true);
  }
  for (std::int32_t c : kept) graph.keep(graph.node_of(c), false);
  std::set<std::int32_t> cut;
  if (!kept.empty()) {
    Signals within(buried, kept);
    if (!read(within, &cut)) cut.clear();
  }
  return cut;
}

std::set<std::int32_t> cut_signals(std::initializer_list<const Sum*> sums,
                                   const std::map<std::int32_t, Buried>& buried, Signals* signals) {
  std::vector<Sum> key;
  for (const Sum* sum : sums) key.push_back(sum != nullptr ? *sum : Sum{});
  if (auto at = signals->cuts.find(key); at != signals->cuts.end()) return at->second;
  std::set<std::int32_t> cut = search_cut_signals(sums, buried, signals);
  signals->cuts.emplace(std::move(key), cut);
  return cut;
}

// The literal of a cell of the parity of the signals.
std::int32_t parity_cell(Planned* planned, const std::vector<std::int32_t>& ops, std::size_t stage) {
  const std::size_t per_cell = stage + (planned->xor_input ? 1 : 0);
  const std::vector<std::int32_t> last = planned->cascade(ops, stage, per_cell);
  return last.size() == 1 ? last[0] : planned->stage_cell(last);
}

bool is_planned(std::int32_t lit) { return DB_ABS(lit) >= kFirstPlanned; }

// Cells the design keeps whose value is a parity of signals alone (a
// parity synthesis already built, as for a pin): a class of signals a
// rebuilt sum depends on through their parity reads such cells where
// their signals cover most of it, the class's parity being the cells'
// XOR with the signals either leaves alone (the symmetric difference).
// No cell may come to read, through a source, a cell that reads it: the
// cells a source reads (`inside`) are rebuilt without sources, so that
// their rebuilt sums read only what they read before; a source none reads
// may read the sources before it (fewer signals first) that do not reach
// it, reading through the sources they may read in turn.
struct KeptParities {
  struct Source {
    std::int32_t cell;
    std::int32_t literal;               // the cell, complemented where it holds the even parity
    std::vector<std::int32_t> signals;  // sorted
    std::set<std::int32_t> reaches;     // what its rebuilt sum may reach
    std::vector<bool> may_read;         // by source, for a source none reads
  };
  std::vector<Source> sources;
  std::map<std::int32_t, std::size_t> source_of;
  std::set<std::int32_t> inside;

  // Whether a rebuilt sum of the cell may read source k.
  bool readable(std::int32_t cell, std::size_t k) const {
    if (auto at = source_of.find(cell); at != source_of.end()) return sources[at->second].may_read[k];
    return inside.count(cell) == 0;
  }
};

// The signals of `vars` whose parity (or its complement) the table is,
// where it depends on no other: flipping one of them always changes it,
// flipping any other never.  False where it is no such parity.
bool parity_of(const Table& f, const std::vector<std::int32_t>& vars, std::vector<std::int32_t>* members) {
  const std::uint32_t n = static_cast<std::uint32_t>(vars.size());
  for (std::uint32_t k = 0; k < n; ++k) {
    bool never = true, always = true;
    for (std::uint32_t x = 0; x < (1u << n) && (never || always); ++x) {
      const bool changes = bit(f, x) != bit(f, x ^ (1u << k));
      never = never && !changes;
      always = always && changes;
    }
    if (!never && !always) return false;
    if (always) members->push_back(vars[k]);
  }
  return true;
}

// The records a cell's slots read, through combinational cells and
// expanders (registers end the walk), added to `out`.
void add_fanin(std::int32_t cell, std::set<std::int32_t>* out) {
  std::vector<std::int32_t> work{cell};
  auto reads = [&](std::int32_t f) {
    const std::int32_t id = DB_ABS(f);
    if (!out->insert(id).second) return;
    if (mpp_is_record(id, DBRT_PTERM) ||
        (mpp_is_record(id, DBRT_RDF) && (mpp_rdf(id)->rdf_bits & RDFCOM) != 0))
      work.push_back(id);
  };
  while (!work.empty()) {
    const std::int32_t id = work.back();
    work.pop_back();
    if (mpp_is_record(id, DBRT_PTERM)) {
      for (const std::int32_t* f = mpp_factors(id); *f != 0; ++f) reads(*f);
      continue;
    }
    for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
      const std::int32_t eq = DB_ABS(mpp_rdf(id)->input_eqs[k]);
      if (!mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t)
        if (mpp_is_record(DB_ABS(*t), DBRT_PTERM)) reads(*t);
    }
  }
}

// By cell or expander: the cells and expanders whose slots read it.
using Readers = std::map<std::int32_t, std::set<std::int32_t>>;

// Whether an output pin's cell reads the buried cell: the cell then stays
// whatever the rebuild makes of the logic around it.  (Other parity cells
// synthesis kept are often the flattened parity's own stages, which the
// rebuild frees where no reader reads them.)
bool drives_pin(std::int32_t id, const std::map<std::int32_t, Buried>& buried, const Readers& readers) {
  const auto at = readers.find(id);
  if (at == readers.end()) return false;
  return std::any_of(at->second.begin(), at->second.end(), [&](std::int32_t reader) {
    return buried.count(reader) == 0 && (mpp_rdf(reader)->rdf_bits & RDFOUT) != 0;
  });
}

// The buried cells an output pin reads that hold a parity of three or more
// signals, read through the other buried cells.
KeptParities kept_parities(const std::map<std::int32_t, Buried>& buried, Signals* signals,
                           const Readers& readers) {
  KeptParities out;
  for (const auto& [id, b] : buried) {
    if (!mpp_is_record(id, DBRT_RDF) || !drives_pin(id, buried, readers)) continue;
    std::set<std::int32_t> own;
    const Sum self = {{id}};
    if (!signals->of_sum(self, &own) || own.size() < 3 || !all_cells(own)) continue;
    const std::vector<std::int32_t> vars(own.begin(), own.end());
    const Table f = signals->tables_over(vars).of_sum(self);
    std::vector<std::int32_t> members;
    if (!parity_of(f, vars, &members) || members.size() < 3) continue;
    KeptParities::Source source{id, bit(f, 0) ? -id : id, members, {}, {}};
    add_fanin(id, &source.reaches);
    out.sources.push_back(std::move(source));
  }
  std::stable_sort(out.sources.begin(), out.sources.end(),
                   [](const auto& a, const auto& b) { return a.signals.size() < b.signals.size(); });
  for (const KeptParities::Source& s : out.sources) out.inside.insert(s.reaches.begin(), s.reaches.end());
  for (std::size_t j = 0; j < out.sources.size(); ++j) {
    KeptParities::Source& s = out.sources[j];
    out.source_of[s.cell] = j;
    s.may_read.assign(out.sources.size(), false);
    if (out.inside.count(s.cell) != 0) continue;
    for (std::size_t k = 0; k < j; ++k) {
      const KeptParities::Source& earlier = out.sources[k];
      if (earlier.reaches.count(s.cell) != 0) continue;
      s.may_read[k] = true;
      s.reaches.insert(earlier.cell);
      s.reaches.insert(earlier.reaches.begin(), earlier.reaches.end());
    }
  }
  return out;
}

// The operands of a class's parity with kept parity cells read in place
// of the signals they cover: each step takes the cell that leaves the
// fewest operands, while that is fewer.
std::vector<std::int32_t> read_through_kept(std::vector<std::int32_t> ops, const KeptParities& kept,
                                            std::int32_t cell) {
  std::vector<std::int32_t> signals = std::move(ops), via;
  std::sort(signals.begin(), signals.end());
  std::vector<bool> used(kept.sources.size(), false);
  for (;;) {
    std::size_t best = kept.sources.size();
    std::vector<std::int32_t> best_left;
    std::size_t fewest = signals.size();
    for (std::size_t k = 0; k < kept.sources.size(); ++k) {
      const KeptParities::Source& s = kept.sources[k];
      // A cell of more signals than the class is not read: the class is
      // then most often one its cascade shares, which read through the
      // cell takes a cascade of its own.
      if (used[k] || s.signals.size() > signals.size() || !kept.readable(cell, k) ||
          std::binary_search(signals.begin(), signals.end(), s.cell))
        continue;
      std::vector<std::int32_t> left;
      std::set_symmetric_difference(signals.begin(), signals.end(), s.signals.begin(), s.signals.end(),
                                    std::back_inserter(left));
      if (left.size() + 1 < fewest) {
        best = k;
        fewest = left.size() + 1;
        best_left = std::move(left);
      }
    }
    if (best == kept.sources.size()) break;
    used[best] = true;
    signals = std::move(best_left);
    via.push_back(kept.sources[best].literal);
  }
  signals.insert(signals.end(), via.begin(), via.end());
  return signals;
}

// The operands of a class's parity in a rebuilt sum of the cell.
std::vector<std::int32_t> class_operands(std::vector<std::int32_t> ops, const KeptParities* kept,
                                         std::int32_t cell) {
  return kept == nullptr || kept->sources.empty() ? ops : read_through_kept(std::move(ops), *kept, cell);
}

struct Rebuilt {
  std::int32_t cell;
  int slot;
  Sum sum;  // signals beyond the buried cells and planned cells
  bool second_cleared = false;  // the sum takes the XOR with the second input, which becomes GND
  // A lone parity's last operand on the macrocell's second input (its XOR),
  // which then reads it alone; 0 for none.
  std::int32_t second_literal = 0;
};

// The signals every slot of the cell but `slot` reads, as the LAB counts
// them.
std::set<std::int32_t> other_slots_inputs(std::int32_t r, int slot, bool second_cleared) {
  std::set<std::int32_t> fixed;
  for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
    const std::int32_t eq = DB_ABS(mpp_rdf(r)->input_eqs[k]);
    if (k == slot || (second_cleared && k == 1) || !mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
    for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
      if (!mpp_is_record(DB_ABS(*t), DBRT_PTERM)) continue;
      for (const std::int32_t* f = mpp_factors(DB_ABS(*t)); *f != 0; ++f)
        if (DB_ABS(*f) != r && mpp_counts_as_lab_input(DB_ABS(*f))) fixed.insert(DB_ABS(*f));
    }
  }
  return fixed;
}

struct Budget {
  int terms;        // product terms the slot takes
  int cell_terms;   // product terms of a cell
  int lab_inputs;   // signals a LAB takes
  std::size_t stage;  // operands of an XOR cell
  // Whether the slot's macrocell XORs it with a second input that is free
  // (GND, or taken into the rebuilt function) for an operand of its own.
  bool second_free = false;
  // The fewest signals of a class rebuilt as a parity of its own: 3, or 2
  // where pairs are planned too (an XOR of two signals then takes a cell
  // of two product terms, and the function over it may shrink far more).
  std::size_t least_class = 3;
  // Whether a function that holds no parity (its flattened cells cancel)
  // is rebuilt too: on Barrow, whose cells are plain sums of product
  // terms.  Beside the expanders and XORs of the other families'
  // macrocells, such rebuilt sums have been seen to cost more cells in the
  // fit than the count saved, and to make a Basalt design too large.
  bool without_parity = false;
  // Whether a function that is one of its variables XOR a function of the
  // others is rebuilt as that XOR over a cell of its own (on Basalt, in
  // the form weighed with pairs).
  bool split_xor = false;
  // Whether, around a parity, that function may be wider than one cell and
  // take several (weighed against the rebuild without such splits).
  bool split_wide = false;
  // The parity cells the design keeps that a class may read in place of
  // most of its signals.
  const KeptParities* kept_parities = nullptr;
};

// Where `on`, over m variables, is variable k XOR a function G of the
// others: G's product terms (or its complement's) in cells of
// `cell_terms` over `literal`, and the sum as the XOR of k and their OR
// (split_xor_cells); the cells that takes, where fewer than `most_cells`,
// else 0 and nothing planned.  Such a sum of products holds variable k in
// both senses in every product term, and flattened takes about twice G's
// terms (a parity XOR a gate spread over many cells).  With no `out`
// nothing is planned: only the cells are counted.
int split_as_xor(const std::vector<bool>& on, int m, const std::vector<std::int32_t>& literal, int cell_terms,
                 int slot_terms, int most_cells, Signals* signals, Planned* planned, Sum* out);

// Whether the sum and the cell's other slots read at most the LAB's inputs.
bool within_lab(std::int32_t r, int slot, const Sum& sum, int lab_inputs, bool second_cleared = false) {
  std::set<std::int32_t> inputs = other_slots_inputs(r, slot, second_cleared);
  for (const Cube& c : sum)
    for (std::int32_t l : c)
      if (is_planned(l) || (DB_ABS(l) != r && mpp_counts_as_lab_input(DB_ABS(l)))) inputs.insert(DB_ABS(l));
  return static_cast<int>(inputs.size()) <= lab_inputs;
}

// The rebuilt sum of one slot over the signals of `support`, or false when
// its function has no parity of three or more signals and (on Barrow)
// depends on every signal it reads or on none, or the rebuilt sum does not
// fit; `variables` the rebuilt function's (a parity class counts
// one).
bool rebuild_over(std::int32_t r, int slot, const Sum& sum, const std::set<std::int32_t>& support,
                  const Budget& budget, Planned* planned, Rebuilt* out, const Sum* second, int* variables,
                  Signals* signals) {
  if (support.empty() || !all_cells(support)) return false;
  std::vector<std::int32_t> vars(support.begin(), support.end());
  const int n = static_cast<int>(vars.size());
  Tables& tables = signals->tables_over(vars);
  Table f = tables.of_sum(sum);
  if (second != nullptr) {
    const Table x = tables.of_sum(*second);
    for (std::size_t w = 0; w < f.size(); ++w) f[w] ^= x[w];
  }
  const std::map<int, std::vector<int>> classes = parity_classes(f, n);
  // The variables of the rebuilt function: one a parity of the budget's
  // least class or more, one each other signal.
  std::vector<std::vector<int>> groups;
  bool parity = false;
  for (const auto& [first, members] : classes) {
    if (members.size() >= budget.least_class) {
      parity = true;
      groups.push_back(members);
    } else if (members.size() == 2) {
      ++mpp_parity_pairs_left;
    }
  }
  // On Barrow a function that holds no parity but depends on fewer signals
  // than it reads (the parities it reads cancel, as in a parity XOR a
  // product and the same product) is rebuilt over the signals it depends
  // on alone.
  std::size_t depended = 0;
  for (const auto& [first, members] : classes) depended += members.size();
  // The XOR takes two of the slot's product terms.
  const bool may_split = budget.split_xor && depended > 0 && budget.terms >= 2;
  const bool fewer_signals = budget.without_parity && depended > 0 && depended < vars.size();
  if (!parity && !may_split && !fewer_signals) return false;
  const std::size_t parities = groups.size();
  for (const auto& [first, members] : classes)
    if (members.size() < budget.least_class)
      for (int v : members) groups.push_back({v});
  const int m = static_cast<int>(groups.size());
  if (m > kMostVariables) return false;
  *variables = m;
  // Minterm y of the rebuilt function is the table's minterm with the
  // first signal of each group of y's bits set: that of y without its
  // lowest bit, and that group's signal.
  std::vector<bool> on(std::size_t{1} << m);
  std::vector<std::uint32_t> minterm(on.size(), 0);
  on[0] = bit(f, 0);
  for (std::uint32_t y = 1; y < on.size(); ++y) {
    const int k = std::countr_zero(y);
    minterm[y] = minterm[y & (y - 1)] | (1u << groups[static_cast<std::size_t>(k)][0]);
    on[y] = bit(f, minterm[y]);
  }
  const std::vector<std::int32_t> no_ops;
  auto ops_of = [&](std::size_t k) {
    std::vector<std::int32_t> ops;
    for (int v : groups[k]) ops.push_back(vars[static_cast<std::size_t>(v)]);
    return class_operands(std::move(ops), budget.kept_parities, r);
  };
  Sum rebuilt;
  // A lone parity (or its complement): its last stage is the sum itself
  // where the slot takes it.
  const bool lone = m == 1 && parities == 1;
  std::size_t width = 1;
  while ((std::size_t{1} << width) <= static_cast<std::size_t>(budget.terms)) ++width;  // 2^(width-1) terms
  const bool second_free = budget.second_free || second != nullptr;
  std::int32_t second_literal = 0;
  if (lone && width >= 2) {
    // The slot's own XOR takes one more operand where it is free.
    const std::size_t last_width = std::min(width, budget.stage) + (second_free && planned->xor_input ? 1 : 0);
    std::vector<std::int32_t> last = planned->cascade(ops_of(0), budget.stage, last_width);
    if (last.size() > std::min(width, budget.stage)) {
      second_literal = last.back();
      last.pop_back();
    }
    rebuilt = parity_sum(last, on[1]);
  } else {
    std::vector<std::int32_t> literal(static_cast<std::size_t>(m));
    for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) {
      if (k >= parities) {
        literal[k] = vars[static_cast<std::size_t>(groups[k][0])];
        continue;
      }
      literal[k] = parity_cell(planned, ops_of(k), budget.stage);
    }
    // The sum over the parities and the other signals: in the slot where
    // it fits; else its product terms in cells the slot ORs; or the
    // complement's in cells whose complements the slot ANDs in one product
    // term, whichever takes fewer cells.
    auto over_literals = [&](Sum g) {
      for (Cube& c : g)
        for (std::int32_t& l : c)
          l = l < 0 ? -literal[static_cast<std::size_t>(-l - 1)] : literal[static_cast<std::size_t>(l - 1)];
      return normal(g);
    };
    std::vector<bool> off(on.size());
    for (std::size_t y = 0; y < on.size(); ++y) off[y] = !on[y];
    const Sum g = over_literals(signals->minimised_once(on, m, kMostTerms));
    const Sum h = over_literals(signals->minimised_once(off, m, kMostTerms));
    const auto cells_of = [&](const Sum& s) {
      return s.empty() ? kMostTerms : (static_cast<int>(s.size()) + budget.cell_terms - 1) / budget.cell_terms;
    };
    const auto chunks = [&](const Sum& s, bool complemented) {
      Cube c;
      for (std::size_t k = 0; k < s.size(); k += static_cast<std::size_t>(budget.cell_terms)) {
        const Sum part(s.begin() + static_cast<std::ptrdiff_t>(k),
                       s.begin() + static_cast<std::ptrdiff_t>(
                                       std::min(s.size(), k + static_cast<std::size_t>(budget.cell_terms))));
        const std::int32_t x = planned->cell(normal(part));
        c.push_back(complemented ? -x : x);
      }
      return c;
    };
    const bool fits_slot = !g.empty() && static_cast<int>(g.size()) <= budget.terms;
    const bool by_chunks = !g.empty() && cells_of(g) <= budget.terms && cells_of(g) <= cells_of(h);
    // A split over one cell stands wherever the sum does not fit the slot;
    // over more (a wide G) only around a parity, where it takes fewer cells
    // than the sum's own chunks, and in the rebuild that splits wide gates
    // (elsewhere those it would split are counted, for that rebuild).
    const int wide_cells = parity ? std::max(2, by_chunks ? cells_of(g) : cells_of(h)) : 2;
    Sum split;
    const bool splits = may_split && !fits_slot &&
                        split_as_xor(on, m, literal, budget.cell_terms, budget.terms,
                                     budget.split_wide ? wide_cells : 2, signals, planned, &split) > 0;
    if (may_split && !fits_slot && !splits && !budget.split_wide && wide_cells > 2 &&
        split_as_xor(on, m, literal, budget.cell_terms, budget.terms, wide_cells, signals, planned, nullptr) >
            0)
      ++mpp_wide_splits_left;
    if (!parity && !fewer_signals && !splits) return false;
    if (splits) {
      rebuilt = split;
    } else if (fits_slot) {
      rebuilt = g;
    } else if (by_chunks) {
      for (std::int32_t x : chunks(g, false)) rebuilt.push_back({x});
    } else if (!h.empty()) {
      rebuilt = normal({chunks(h, true)});
    } else {
      return false;
    }
  }
  *out = Rebuilt{r, slot, std::move(rebuilt), second != nullptr, second_literal};
  return true;
}

namespace {

// The cells of g's product terms, `cell_terms` a cell, as their literals.
std::vector<std::int32_t> chunk_cells(const Sum& g, int cell_terms, Planned* planned) {
  std::vector<std::int32_t> cells;
  for (std::size_t k = 0; k < g.size(); k += static_cast<std::size_t>(cell_terms)) {
    const auto last = std::min(g.size(), k + static_cast<std::size_t>(cell_terms));
    cells.push_back(planned->cell(normal(
        Sum(g.begin() + static_cast<std::ptrdiff_t>(k), g.begin() + static_cast<std::ptrdiff_t>(last)))));
  }
  return cells;
}

// x XOR G where G (or, `complemented`, its complement) is the OR of
// `cells`: !x & G # x & !G.  The OR's side takes a product term a cell, the
// other side one term of every cell's complement; where the slot has not
// terms for them all, G takes a cell of its own and the XOR two terms.
Sum xor_over_cells(std::int32_t x, std::vector<std::int32_t> cells, bool complemented, int slot_terms,
                   Planned* planned) {
  if (static_cast<int>(cells.size()) + 1 > slot_terms) {
    Sum any;
    for (std::int32_t c : cells) any.push_back({c});
    cells = {planned->cell(normal(any))};
  }
  // The side where G (not its complement) holds: !x where G is the OR.
  const std::int32_t or_side = complemented ? x : -x;
  Sum out;
  Cube none{-or_side};
  for (std::int32_t c : cells) {
    out.push_back({or_side, c});
    none.push_back(-c);
  }
  out.push_back(none);
  return normal(out);
}

}  // namespace

// The cells a split over a gate of `terms` product terms takes: the gate's
// cells of `cell_terms` each, and one more for their OR where the slot has
// no term for each of them beside the XOR's other side; 0 where the OR
// would not fit a cell.
int split_xor_cells(int terms, int cell_terms, int slot_terms) {
  if (terms <= 0 || cell_terms <= 0) return 0;
  const int chunks = (terms + cell_terms - 1) / cell_terms;
  if (chunks > cell_terms) return 0;
  return chunks + 1 > slot_terms ? chunks + 1 : chunks;
}

int split_as_xor(const std::vector<bool>& on, int m, const std::vector<std::int32_t>& literal, int cell_terms,
                 int slot_terms, int most_cells, Signals* signals, Planned* planned, Sum* out) {
  if (m < 2) return 0;
  for (int k = 0; k < m; ++k) {
    const std::uint32_t bit_k = 1u << k;
    bool xors = true;
    for (std::uint32_t y = 0; y < on.size() && xors; ++y) xors = on[y] != on[y ^ bit_k];
    if (!xors) continue;
    // The function with variable k at 0, over the other variables.
    std::vector<bool> at_zero(on.size() / 2), at_zero_off(on.size() / 2);
    for (std::uint32_t z = 0; z < at_zero.size(); ++z) {
      const std::uint32_t y = (z & (bit_k - 1)) | ((z >> k) << (k + 1));
      at_zero[z] = on[y];
      at_zero_off[z] = !on[y];
    }
    auto over_others = [&](Sum g) {
      for (Cube& c : g)
        for (std::int32_t& l : c) {
          const int j = DB_ABS(l) - 1;
          const std::int32_t lit = literal[static_cast<std::size_t>(j < k ? j : j + 1)];
          l = l < 0 ? -lit : lit;
        }
      return normal(g);
    };
    const Sum g = over_others(signals->minimised_once(at_zero, m - 1, kMostTerms));
    const Sum h = over_others(signals->minimised_once(at_zero_off, m - 1, kMostTerms));
    const int g_cells = g.empty() ? 0 : split_xor_cells(static_cast<int>(g.size()), cell_terms, slot_terms);
    const int h_cells = h.empty() ? 0 : split_xor_cells(static_cast<int>(h.size()), cell_terms, slot_terms);
    // The side of fewer cells, of fewer terms on a tie.
    const bool by_g =
        g_cells > 0 && (h_cells == 0 || g_cells < h_cells || (g_cells == h_cells && g.size() <= h.size()));
    const bool by_h = !by_g && h_cells > 0;
    const int cells = by_g ? g_cells : h_cells;
    if ((!by_g && !by_h) || cells >= most_cells) continue;
    if (out == nullptr) return cells;
    const std::int32_t x = literal[static_cast<std::size_t>(k)];
    *out = xor_over_cells(x, chunk_cells(by_g ? g : h, cell_terms, planned), by_h, slot_terms, planned);
    return cells;
  }
  return 0;
}

Readers readers_of(const std::map<std::int32_t, Buried>& buried) {
  Readers readers;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
      const std::int32_t eq = DB_ABS(mpp_rdf(r)->input_eqs[k]);
      if (!mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
        if (!mpp_is_record(DB_ABS(*t), DBRT_PTERM)) continue;
        for (const std::int32_t* f = mpp_factors(DB_ABS(*t)); *f != 0; ++f) readers[DB_ABS(*f)].insert(r);
      }
    }
  for (const auto& [id, b] : buried)
    if (!mpp_is_record(id, DBRT_RDF))
      for (const Cube& c : b.sum)
        for (std::int32_t f : c) readers[DB_ABS(f)].insert(id);
  return readers;
}

// The signals the sums of cell r read through the buried cells that only
// r reads (directly or through others only r reads), every other buried
// cell a signal of its own; empty where they are more than a table takes.
// A parity synthesis spread over cells of a macrocell's product terms is
// read by its own cell alone, while the cells its operands come from (a
// sum bit, an OR, a parity of their own read elsewhere too) stay whatever
// the rebuild makes: read through, their signals and the parities they
// hold leave the spread parity no class of its own, or too many signals
// for a table; kept as signals, the spread cells read as the parity of
// its operands, which the rebuild builds as a cascade.
// With `shallow`, the cells read through are those the sums read directly
// instead (and the expanders those read): readers copy a spread parity's
// cells into their own sums as the product of their complements, so that
// no cell is only one cell's, and a reader of the cells alone reads them
// as the parity of what they read.
std::set<std::int32_t> private_signals(std::int32_t r, std::initializer_list<const Sum*> sums,
                                       const std::map<std::int32_t, Buried>& buried, const Readers& readers,
                                       bool shallow) {
  std::set<std::int32_t> inside;
  std::vector<std::int32_t> work;
  auto visit = [&](const Sum& s, bool cells) {
    for (const Cube& c : s)
      for (std::int32_t f : c)
        if (buried.count(DB_ABS(f)) != 0 && (cells || !mpp_is_record(DB_ABS(f), DBRT_RDF)) &&
            inside.insert(DB_ABS(f)).second)
          work.push_back(DB_ABS(f));
  };
  for (const Sum* sum : sums)
    if (sum != nullptr) visit(*sum, true);
  while (!work.empty() && inside.size() <= kMostCutCells) {
    const std::int32_t id = work.back();
    work.pop_back();
    visit(buried.at(id).sum, !shallow);
    visit(buried.at(id).second, !shallow);
  }
  if (inside.size() > kMostCutCells) return {};
  // Cells read from outside r and the cells read through are dropped until
  // none is left.
  for (bool changed = !shallow; changed;) {
    changed = false;
    for (auto it = inside.begin(); it != inside.end();) {
      bool own = true;
      if (auto at = readers.find(*it); at != readers.end())
        for (std::int32_t reader : at->second) own = own && (reader == r || inside.count(reader) != 0);
      if (own) {
        ++it;
      } else {
        it = inside.erase(it);
        changed = true;
      }
    }
  }
  if (inside.empty()) return {};
  std::set<std::int32_t> opaque;
  for (const auto& [id, b] : buried)
    if (inside.count(id) == 0) opaque.insert(id);
  Signals within(buried, std::move(opaque));
  std::set<std::int32_t> out;
  if (!read_signals(sums, &within, &out)) out.clear();
  return out;
}

// The rebuilt sum of one slot, or false when rebuild_over finds none for
// either reading of its signals.  Of the two
// readings of its signals the one leaving the rebuilt function fewer
// variables is taken (the plain one where they tie).
bool rebuild(std::int32_t r, int slot, const Sum& sum, const std::map<std::int32_t, Buried>& buried,
             Signals* signals, bool cut, const Budget& budget, Planned* planned, Rebuilt* out,
             const Sum* second = nullptr, const Readers* readers = nullptr) {
  bool reads_buried = false;
  for (const Sum* s : {&sum, second})
    for (const Cube& c : s != nullptr ? *s : Sum{})
      for (std::int32_t f : c) reads_buried = reads_buried || buried.count(DB_ABS(f)) != 0;
  if (!reads_buried) return false;
  std::set<std::int32_t> plain;
  if (!read_signals({&sum, second}, signals, &plain)) plain.clear();
  Rebuilt a, b;
  int a_vars = 0, b_vars = 0;
  const bool by_plain = rebuild_over(r, slot, sum, plain, budget, planned, &a, second, &a_vars, signals);
  // A lone parity is as few variables as a reading leaves.
  const bool by_cut = cut && (!by_plain || a_vars > 1) &&
                      rebuild_over(r, slot, sum, cut_signals({&sum, second}, buried, signals), budget,
                                   planned, &b, second, &b_vars, signals);
  // With `readers`, also the reading through the cells only this one
  // reads, where the others leave more than a lone parity.
  Rebuilt c;
  int c_vars = 0;
  bool by_private = false;
  for (bool shallow : {false, true}) {
    Rebuilt d;
    int d_vars = 0;
    if (readers != nullptr && (!by_plain || a_vars > 1) && (!by_cut || b_vars > 1) &&
        (!by_private || c_vars > 1) &&
        rebuild_over(r, slot, sum, private_signals(r, {&sum, second}, buried, *readers, shallow), budget,
                     planned, &d, second, &d_vars, signals) &&
        (!by_private || d_vars < c_vars)) {
      by_private = true;
      c = d;
      c_vars = d_vars;
    }
  }
  if (by_private && (!by_plain || c_vars < a_vars) && (!by_cut || c_vars < b_vars)) {
    *out = c;
    return true;
  }
  if (!by_plain && !by_cut) return false;
  *out = by_plain && (!by_cut || a_vars <= b_vars) ? a : b;
  return true;
}

// The slot's sum with each product of buried cells' outputs in a product
// term that is together a parity of three or more signals (or its
// complement) reading a parity cell instead; false when none is.
bool rebuild_products(std::int32_t r, int slot, const Sum& sum, const std::map<std::int32_t, Buried>& buried,
                      Signals* signals, bool cut, const Budget& budget, Planned* planned, Rebuilt* out) {
  Sum rebuilt;
  bool changed = false;
  for (const Cube& c : sum) {
    Cube inner, rest;
    for (std::int32_t f : c) (buried.count(DB_ABS(f)) != 0 ? inner : rest).push_back(f);
    // The product's function read plainly, else with the cells that hide
    // the most signals kept as signals of their own: a parity when it
    // depends on one class of three or more signals alone.
    const Sum product = {inner};
    if (inner.empty()) {
      rebuilt.push_back(c);
      continue;
    }
    std::vector<std::int32_t> vars;
    Table f;
    std::vector<int> members;
    for (int reading = 0; reading < (cut ? 2 : 1) && members.empty(); ++reading) {
      std::set<std::int32_t> support;
      if (reading == 0 && !read_signals({&product}, signals, &support)) continue;
      if (reading == 1) support = cut_signals({&product}, buried, signals);
      if (support.empty() || !all_cells(support)) continue;
      vars.assign(support.begin(), support.end());
      Tables& tables = signals->tables_over(vars);
      f = tables.of_sum(product);
      const std::map<int, std::vector<int>> classes = parity_classes(f, static_cast<int>(vars.size()));
      if (classes.size() == 1 && classes.begin()->second.size() >= 3) members = classes.begin()->second;
    }
    if (members.empty()) {
      rebuilt.push_back(c);
      continue;
    }
    std::vector<std::int32_t> ops;
    for (int v : members) ops.push_back(vars[static_cast<std::size_t>(v)]);
    // The product's value where only the class's first signal is true.
    const bool odd = bit(f, 1u << members[0]);
    const std::int32_t p =
        parity_cell(planned, class_operands(std::move(ops), budget.kept_parities, r), budget.stage);
    rest.push_back(odd ? p : -p);
    std::sort(rest.begin(), rest.end());
    rebuilt.push_back(rest);
    changed = true;
  }
  if (!changed || !within_lab(r, slot, rebuilt, budget.lab_inputs)) return false;
  *out = Rebuilt{r, slot, normal(rebuilt)};
  return true;
}

// The buried cells read from the other cells' slots, the rebuilt ones
// taken as rebuilt, and the planned cells those read, counted for each
// choice of the rebuilt sums kept.  The weighing of a way asks it once for
// each rebuilt sum, over the same design and buried cells, so what the
// slots and the buried cells read is gathered once, the buried cells
// numbered in a table by record id.
class ReachedCells {
 public:
  struct Counts {
    int cells = 0;  // buried macrocells (not expanders) reached
    int made = 0;   // planned cells reached
  };

  explicit ReachedCells(const std::map<std::int32_t, Buried>& buried) {
    for (const auto& [id, b] : buried) {
      if (static_cast<std::size_t>(id) >= node_of_.size())
        node_of_.resize(static_cast<std::size_t>(id) + 1, -1);
      node_of_[static_cast<std::size_t>(id)] = static_cast<int>(ids_.size());
      ids_.push_back(id);
      is_cell_.push_back(mpp_is_record(id, DBRT_RDF));
    }
    sum_reads_.resize(ids_.size());
    second_reads_.resize(ids_.size());
    for (std::size_t k = 0; k < ids_.size(); ++k) {
      const Buried& b = buried.at(ids_[k]);
      sum_reads_[k] = nodes_read(b.sum);
      second_reads_[k] = nodes_read(b.second);
    }
    for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
      if (node(r) >= 0) continue;
      for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
        const std::int32_t eq = DB_ABS(mpp_rdf(r)->input_eqs[k]);
        if (!mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
        Slot slot{r, k, {}};
        for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
          if (!mpp_is_record(DB_ABS(*t), DBRT_PTERM)) continue;
          for (const std::int32_t* f = mpp_factors(DB_ABS(*t)); *f != 0; ++f)
            if (const int n = node(DB_ABS(*f)); n >= 0) slot.reads.push_back(n);
        }
        if (!slot.reads.empty()) slots_.push_back(std::move(slot));
      }
    }
  }

  Counts count(const std::vector<Rebuilt>& plans, const std::vector<bool>& kept,
               const Planned& planned) const {
    Walk w{std::vector<char>(ids_.size(), 0), std::vector<char>(planned.sums.size(), 0), {}, {}, {}};
    std::set<std::pair<std::int32_t, int>> rebuilt;
    // Read as rebuilt only where reached; the last plan of a cell wins.
    std::vector<const Rebuilt*> rebuilt_buried(ids_.size(), nullptr);
    for (std::size_t k = 0; k < plans.size(); ++k) {
      if (!kept[k]) continue;
      if (const int n = node(plans[k].cell); n >= 0) {
        rebuilt_buried[static_cast<std::size_t>(n)] = &plans[k];
        continue;
      }
      rebuilt.insert({plans[k].cell, plans[k].slot});
      if (plans[k].second_cleared || plans[k].second_literal != 0) rebuilt.insert({plans[k].cell, 1});
      reach_sum(plans[k].sum, &w);
      if (plans[k].second_literal != 0) reach(plans[k].second_literal, &w);
    }
    for (const Slot& slot : slots_)
      if (rebuilt.empty() || rebuilt.count({slot.cell, slot.slot}) == 0)
        for (int n : slot.reads) reach_node(n, &w);
    while (!w.buried_work.empty() || !w.planned_work.empty()) {
      if (!w.planned_work.empty()) {
        const std::size_t k = w.planned_work.back();
        w.planned_work.pop_back();
        reach_sum(planned.sums[k], &w);
        if (planned.seconds[k] != 0) reach(planned.seconds[k], &w);
        continue;
      }
      const int n = w.buried_work.back();
      w.buried_work.pop_back();
      const auto at = static_cast<std::size_t>(n);
      if (const Rebuilt* p = rebuilt_buried[at]; p != nullptr) {
        reach_sum(p->sum, &w);
        if (p->second_literal != 0) {
          reach(p->second_literal, &w);
        } else if (!p->second_cleared) {
          for (int m : second_reads_[at]) reach_node(m, &w);
        }
      } else {
        for (int m : sum_reads_[at]) reach_node(m, &w);
        for (int m : second_reads_[at]) reach_node(m, &w);
      }
    }
    return w.counts;
  }

 private:
  // A slot of a cell that is not buried, and the buried cells it reads.
  struct Slot {
    std::int32_t cell;
    int slot;
    std::vector<int> reads;
  };
  struct Walk {
    std::vector<char> seen, made;
    std::vector<int> buried_work;
    std::vector<std::size_t> planned_work;
    Counts counts;
  };

  // The number of a buried cell, -1 for any other record or literal.
  int node(std::int32_t id) const {
    return id >= 0 && static_cast<std::size_t>(id) < node_of_.size() ? node_of_[static_cast<std::size_t>(id)]
                                                                     : -1;
  }

  std::vector<int> nodes_read(const Sum& s) const {
    std::vector<int> out;
    for (const Cube& c : s)
      for (std::int32_t f : c)
        if (const int n = node(DB_ABS(f)); n >= 0) out.push_back(n);
    return out;
  }

  void reach_node(int n, Walk* w) const {
    const auto at = static_cast<std::size_t>(n);
    if (w->seen[at] != 0) return;
    w->seen[at] = 1;
    if (is_cell_[at]) ++w->counts.cells;
    w->buried_work.push_back(n);
  }

  void reach(std::int32_t lit, Walk* w) const {
    const std::int32_t id = DB_ABS(lit);
    if (!is_planned(id)) {
      if (const int n = node(id); n >= 0) reach_node(n, w);
      return;
    }
    const auto k = static_cast<std::size_t>(id - kFirstPlanned);
    if (w->made[k] != 0) return;
    w->made[k] = 1;
    ++w->counts.made;
    w->planned_work.push_back(k);
  }

  void reach_sum(const Sum& s, Walk* w) const {
    for (const Cube& c : s)
      for (std::int32_t f : c) reach(f, w);
  }

  std::vector<int> node_of_;  // by record id: the buried cell's number, -1 for none
  std::vector<std::int32_t> ids_;
  std::vector<bool> is_cell_;  // by number: a macrocell, not an expander
  std::vector<std::vector<int>> sum_reads_, second_reads_;
  std::vector<Slot> slots_;
};

// Whether a cell stays whatever reads it: a pin's, a bidirectional or
// paired cell's.
bool kept_unread(std::int32_t r) {
  const db_rdf* c = mpp_rdf(r);
  return (c->rdf_bits & (RDFOUT | RDFIO | RDFDUAL)) || c->dualio_id != 0 || c->dual_carry_id != 0;
}

// Frees the cells of `before` the pins reach no more (the buried cells the
// rebuilt sums no longer read, and a register only they read, on whose
// output the rebuilt sums showed the design does not depend); a node that
// named such a cell names none.
void free_cells_left_unread(const std::set<std::int32_t>& before, const std::set<std::int32_t>& after) {
  for (const std::int32_t r : before) {
    if (after.count(r) != 0 || !mpp_is_record(r, DBRT_RDF)) continue;
    db_rdf* c = mpp_rdf(r);
    if (kept_unread(r)) continue;
    // An input pin keeps its pin, as an input no cell reads.
    if (c->rdf_bits & RDFPIN) {
      c->mode_bits |= DB_RDF_UNUSED_INPUT;
      continue;
    }
    db_free_cell(r);
  }
}

// The data sum, output enable, clear and a clock from logic (Barrow's
// array clock, one product term); where macrocells take expanders, also a
// preset or clock enable from logic (one product term each).  A clock read
// from a parity would otherwise keep every cell of the flattened parity:
// the clock term can take only the product of their complements.
constexpr int kSlots[] = {0, 10, 3, 2};
constexpr int kExpanderSlots[] = {0, 10, 3, 2, 4, 5};

// Each product term of a cell's slot that holds every literal of a
// combinational cell's single product term (a cell whose value is that
// product) reads the cell in their place, the largest such products first;
// `folded` the slots changed and their old equations.  True where any
// changed.
bool fold_products_into_cells(bool macrocell_xor,
                              std::vector<std::pair<std::pair<std::int32_t, int>, std::int32_t>>* folded) {
  const std::map<std::int32_t, Buried> buried = buried_cells(macrocell_xor);
  std::vector<std::pair<std::int32_t, Cube>> products;  // cell, its product
  for (const auto& [id, b] : buried)
    if (mpp_is_record(id, DBRT_RDF) && b.sum.size() == 1 && b.sum[0].size() >= 2 && !b.inverted &&
        b.second.empty() && constant_of(mpp_rdf(id)->input_eqs[1]) == 0)
      products.emplace_back(id, b.sum[0]);
  if (products.empty()) return false;
  std::stable_sort(products.begin(), products.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    for (int k : kExpanderSlots) {
      Sum sum;
      const std::int32_t eq = mpp_rdf(r)->input_eqs[k];
      if (!read_sum(eq, &sum)) continue;
      bool changed = false;
      for (Cube& c : sum)
        for (const auto& [id, product] : products) {
          const auto reads_r = [&](std::int32_t l) { return DB_ABS(l) == r; };
          if (id == r || c.size() <= product.size() || std::any_of(product.begin(), product.end(), reads_r)) continue;
          if (!std::includes(c.begin(), c.end(), product.begin(), product.end())) continue;
          Cube rest;
          std::set_difference(c.begin(), c.end(), product.begin(), product.end(), std::back_inserter(rest));
          rest.push_back(id);
          std::sort(rest.begin(), rest.end());
          rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
          c = rest;
          changed = true;
        }
      if (!changed) continue;
      const std::int32_t made = mpp_new_equation(normal(sum), eq);
      if (made == 0) continue;
      folded->push_back({{r, k}, eq});
      mpp_rdf(r)->input_eqs[k] = made;
    }
  return !folded->empty();
}

}  // namespace

namespace {

int rebuild_parities(bool split_wide) {
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return 0;
  // Ridge and Slate macrocells have local feedback and an XOR of the sum
  // with a second input of its own, which their synthesis uses for the
  // stages of a parity it flattens.
  constexpr int kRidge = 1, kSlate = 2;
  const int family = mpp_family_code();
  const bool macrocell_xor = device.hdr.MaxExp > 0 && (family == kRidge || family == kSlate);
  const bool applies = device.hdr.PTPerMC >= 2 && device.hdr.LUTInputs == 0 && device.hdr.MaxLABIn > 0 &&
                       ((device.hdr.flags & 0x80) == 0 || macrocell_xor);
  Budget budget{device.hdr.PTPerMC, device.hdr.PTPerMC, device.hdr.MaxLABIn, 2};
  // Where pins have no macrocells of their own (Basalt), the cell that
  // drives a pin is a buried cell too, and it is rebuilt as the pins'
  // readers are; so are buried cells on Ridge and Slate.  On Barrow a
  // buried cell is rebuilt only in plans of their own: where its readers'
  // sums cannot be rebuilt (an output enable of one product term over a
  // sum's bits that read a flattened parity), the flattened cells stay
  // unless the buried cells between are rebuilt, but with them rebuilt
  // the plans kept may save fewer cells than without.
  const bool buried_always = device.hdr.MaxExp > 0;
  // The run weighed with pairs on Basalt (mpp_rebuild_takes_pairs), which
  // also splits a function that is a variable XOR the others.
  const bool basalt = (device.hdr.flags & GE_DDF_BASALT) != 0;
  const bool weighed_pairs = basalt && mpp_rebuild_takes_pairs();
  const bool wide_splits = weighed_pairs && split_wide;
  // On Basalt the parity cells pins read are found in every run (where
  // there are any, the compile's settled run is tried once more reading
  // them), and read only in that trial (mpp_parity_reads_kept).
  const bool reads_kept = basalt && mpp_parity_reads_kept;
  const bool weighs_kept = basalt && device.hdr.MaxExp > 0;
  struct Closer {
    ddf* d;
    ~Closer() { ge_close_ddf(d); }
  } closer{&device};
  if (!applies) return 0;
  while ((std::size_t{1} << budget.stage) <= static_cast<std::size_t>(budget.cell_terms)) ++budget.stage;
  // The rebuilt sums and the cells they need, read plainly or also with
  // cells kept as signals (`cut`); the cells they save.
  struct Plan {
    Planned planned;
    std::vector<Rebuilt> plans;
    std::vector<bool> kept;
    int saved = 0;
  };
  // The plan that saves the most cells over these buried cells.
  auto best_plan = [&](const std::map<std::int32_t, Buried>& buried) {
  Signals signals(buried);
  const Readers readers = readers_of(buried);
  const KeptParities parity_cells = weighs_kept ? kept_parities(buried, &signals, readers) : KeptParities{};
  auto plan = [&](bool cut, bool pairs, bool rebuild_buried, Plan* out, bool private_reading = false,
                  bool kept_reading = false) {
    const Readers* by_readers = private_reading ? &readers : nullptr;
    Planned& planned = out->planned;
    std::vector<Rebuilt>& plans = out->plans;
    planned.xor_input = macrocell_xor;
    for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
      mdp_AdvanceClock();
      const bool is_buried = buried.count(r) != 0;
      if ((is_buried && !rebuild_buried) || (mpp_rdf(r)->rdf_bits & RDFMC) == 0) continue;
      const std::span<const int> slots =
          device.hdr.MaxExp > 0 ? std::span<const int>(kExpanderSlots) : kSlots;
      for (int slot : slots) {
        if (is_buried && slot != 0) continue;
        Sum sum;
        if (!read_sum(mpp_rdf(r)->input_eqs[slot], &sum)) continue;
        // The data sum takes the macrocell's product terms, a control input
        // one product term of its own.
        Budget b = budget;
        b.least_class = pairs ? 2 : 3;
        b.without_parity = device.hdr.MaxExp <= 0;
        b.split_xor = weighed_pairs;
        b.split_wide = wide_splits;
        if (kept_reading) b.kept_parities = &parity_cells;
        if (slot != 0) b.terms = 1;
        // A macrocell with expanders may give sum positions to its control
        // inputs.
        if (slot == 0 && device.hdr.MaxExp > 0) b.terms = ps_sum_positions(&device, r);
        if (b.terms < 1) continue;
        b.second_free = slot == 0 && macrocell_xor && (mpp_rdf(r)->rdf_bits & (RDFTOGGLE | RDFXORINV)) == 0 &&
                        constant_of(mpp_rdf(r)->input_eqs[1]) == 0;
        Rebuilt p;
        // Where the macrocell's XOR takes a second sum of the flattened
        // logic (or of a combinational cell), the two are rebuilt as one
        // function, the second input then GND.
        Sum second;
        bool joint = false;
        if (slot == 0 && macrocell_xor && (mpp_rdf(r)->rdf_bits & (RDFTOGGLE | RDFXORINV)) == 0 &&
            constant_of(mpp_rdf(r)->input_eqs[1]) < 0 && read_sum(mpp_rdf(r)->input_eqs[1], &second)) {
          joint = (mpp_rdf(r)->rdf_bits & RDFCOM) != 0;
          for (const Cube& c : second)
            for (std::int32_t f : c) joint = joint || buried.count(DB_ABS(f)) != 0;
        }
        if ((joint && rebuild(r, slot, sum, buried, &signals, cut, b, &planned, &p, &second, by_readers)) ||
            rebuild(r, slot, sum, buried, &signals, cut, b, &planned, &p, nullptr, by_readers) ||
            rebuild_products(r, slot, sum, buried, &signals, cut, b, &planned, &p))
          plans.push_back(p);
      }
    }
    if (plans.empty()) return;
    // The rebuilt sums kept: each one whose leaving out costs no cell is
    // left out, and the rest are kept when they free more cells than they
    // make.
    const ReachedCells reach(buried);
    const int before = reach.count(plans, std::vector<bool>(plans.size(), false), planned).cells;
    auto saving = [&](const std::vector<bool>& kept) {
      const ReachedCells::Counts now = reach.count(plans, kept, planned);
      return before - now.cells - now.made;
    };
    std::vector<bool>& kept = out->kept;
    kept.assign(plans.size(), true);
    int& saved = out->saved;
    saved = saving(kept);
    for (std::size_t k = 0; k < plans.size(); ++k) {
      kept[k] = false;
      const int without = saving(kept);
      if (without >= saved)
        saved = without;
      else
        kept[k] = true;
    }
  };
  // The cells kept as signals of their own are kept only where that saves
  // more cells than the plain reading, and parities of two signals only
  // where they save more than both (on Barrow): a function whose parities are all of
  // two signals (an XNOR of four XOR a product over a parity of three
  // reads as pairs once its operands cancel) shrinks only so, while
  // elsewhere pairs may take cells the plain plans leave alone.
  // Pairs are planned on Barrow alone: elsewhere they save cells too,
  // but the netlists they leave have been seen to defeat the fitter's pin
  // assignment on Slate.
  // On Barrow each way is planned again with buried cells rebuilt, used
  // only where it saves more cells than every way without.
  // On Basalt pairs are planned only in the run that weighs them against
  // the design without (mpp_rebuild_takes_pairs): there a parity of two
  // beside a function of other signals (x $ y $ g) leaves a function of
  // fewer variables, and saves up to 7 cells, but in other designs the
  // plans the pairs win by their count take more cells once fitted.
  const bool pairs = device.hdr.MaxExp <= 0 || weighed_pairs;
  Plan plans_by_way[8];
  for (int way = 0; way < (pairs ? 4 : 2); ++way)
    plan((way & 1) != 0, way >= 2, buried_always, &plans_by_way[way]);
  if (!buried_always)
    for (int way = 0; way < (pairs ? 4 : 2); ++way)
      plan((way & 1) != 0, way >= 2, true, &plans_by_way[4 + way]);
  // The way with cells kept as signals once more, where neither reading
  // leaves a lone parity also reading through the cells only one cell
  // reads: taken only where it saves more than every way before.
  Plan private_plan;
  plan(true, false, buried_always, &private_plan, true);
  Plan* best = &plans_by_way[0];
  for (Plan& p : plans_by_way)
    if (p.saved > best->saved) best = &p;
  if (private_plan.saved > best->saved) best = &private_plan;
  // On Basalt the ways again with classes reading the parity cells pins
  // read.  A plan that saves cells by its count may still lose them in the
  // fit, so a run only counts such cells (mpp_parity_kept_cells), and the
  // plans reading them are made only in the trial of the settled run that
  // reads them, which is weighed by its placed cells.
  mpp_parity_kept_cells = std::max(mpp_parity_kept_cells, static_cast<int>(parity_cells.sources.size()));
  if (!reads_kept || parity_cells.sources.empty()) return std::move(*best);
  Plan with_kept[5];
  for (int way = 0; way < (pairs ? 4 : 2); ++way)
    plan((way & 1) != 0, way >= 2, buried_always, &with_kept[way], false, true);
  plan(true, false, buried_always, &with_kept[4], true, true);
  for (Plan& p : with_kept)
    if (p.saved > best->saved) best = &p;
  return std::move(*best);
  };
  Plan chosen;
  {
    const std::map<std::int32_t, Buried> buried = buried_cells(macrocell_xor);
    if (buried.empty()) return 0;
    chosen = best_plan(buried);
  }
  // Where readers copy the product a buried cell holds into their own sums
  // (the complements of the cells a parity is spread over, as synthesis
  // takes a buffer into its readers), the cells of that product stay for
  // every reader the rebuild does not take: with each such product read
  // as the cell instead, rebuilding the cell frees them.  Kept only where
  // the plans save more cells so.
  std::vector<std::pair<std::pair<std::int32_t, int>, std::int32_t>> folded;  // cell and slot, the old equation
  if (fold_products_into_cells(macrocell_xor, &folded)) {
    const std::map<std::int32_t, Buried> buried = buried_cells(macrocell_xor);
    Plan with = best_plan(buried);
    if (with.saved > std::max(0, chosen.saved)) {
      chosen = std::move(with);
    } else {
      for (const auto& [at, old_eq] : folded) mpp_rdf(at.first)->input_eqs[at.second] = old_eq;
      folded.clear();
    }
  }
  Planned& planned = chosen.planned;
  std::vector<Rebuilt>& plans = chosen.plans;
  std::vector<bool>& kept = chosen.kept;
  const int saved = chosen.saved;
  if (saved <= 0) return 0;
  // The planned cells in order (each reads only those before it), named
  // after the first cell that needs them.
  const bool oe_low = mpp_first_part_oe_active_low();
  std::map<std::int32_t, std::int32_t> owner;
  for (std::size_t k = 0; k < plans.size(); ++k) {
    if (!kept[k]) continue;
    std::vector<std::int32_t> work;
    for (const Cube& c : plans[k].sum)
      for (std::int32_t l : c)
        if (is_planned(l)) work.push_back(DB_ABS(l));
    if (is_planned(plans[k].second_literal)) work.push_back(DB_ABS(plans[k].second_literal));
    while (!work.empty()) {
      const std::int32_t id = work.back();
      work.pop_back();
      if (!owner.emplace(id, plans[k].cell).second) continue;
      for (const Cube& c : planned.reads(id))
        for (std::int32_t l : c)
          if (is_planned(l)) work.push_back(DB_ABS(l));
    }
  }
  const std::set<std::int32_t> from_pins = db_cells_reached_from_pins();
  std::map<std::int32_t, std::int32_t> real;
  auto mapped = [&](Sum s) {
    for (Cube& c : s)
      for (std::int32_t& l : c)
        if (is_planned(l)) l = l < 0 ? -real.at(-l) : real.at(l);
    return normal(s);
  };
  std::set<std::int32_t> made_cells;
  std::vector<std::pair<std::size_t, std::int32_t>> replaced;  // plan, the slot's old equation
  // Every rebuilt sum back as it was and the cells made freed.
  std::vector<std::pair<std::int32_t, std::int32_t>> seconds;  // cell, its old second input
  auto undo = [&] {
    for (const auto& [k, old] : replaced) mpp_rdf(plans[k].cell)->input_eqs[plans[k].slot] = old;
    for (const auto& [cell, old] : seconds) mpp_rdf(cell)->input_eqs[1] = old;
    for (const auto& [at, old_eq] : folded) mpp_rdf(at.first)->input_eqs[at.second] = old_eq;
    for (std::int32_t x : made_cells) db_free_record(x);
    return 0;
  };
  for (const auto& [id, cell] : owner) {
    const auto k = static_cast<std::size_t>(id - kFirstPlanned);
    const std::int32_t x = mpp_new_buried_cell(cell, mapped(planned.sums[k]), oe_low);
    if (x == 0) return undo();
    real[id] = x;
    made_cells.insert(x);
    if (planned.seconds[k] != 0) {
      const std::int32_t eq = mpp_new_equation(mapped({{planned.seconds[k]}}), 0);
      if (eq == 0) return undo();
      mpp_rdf(x)->input_eqs[1] = eq;
    }
  }
  for (std::size_t k = 0; k < plans.size(); ++k) {
    if (!kept[k]) continue;
    const std::int32_t old = mpp_rdf(plans[k].cell)->input_eqs[plans[k].slot];
    const std::int32_t eq = mpp_new_equation(mapped(plans[k].sum), old);
    if (eq == 0) return undo();
    mpp_rdf(plans[k].cell)->input_eqs[plans[k].slot] = eq;
    replaced.emplace_back(k, old);
    if (plans[k].second_cleared || plans[k].second_literal != 0) {
      seconds.emplace_back(plans[k].cell, mpp_rdf(plans[k].cell)->input_eqs[1]);
      std::int32_t second = mpp_gnd_eq;
      if (plans[k].second_literal != 0 && (second = mpp_new_equation(mapped({{plans[k].second_literal}}), 0)) == 0)
        return undo();
      mpp_rdf(plans[k].cell)->input_eqs[1] = second;
    }
  }
  // A cell that stays whatever reads it but that the pins no longer reach
  // would belong to no chip: the design is left as it was.
  const std::set<std::int32_t> after = db_cells_reached_from_pins();
  for (std::int32_t r : from_pins)
    if (after.count(r) == 0 && kept_unread(r)) return undo();
  free_cells_left_unread(from_pins, after);
  // A cell made for a cell the pins no longer reach is not needed either.
  free_cells_left_unread(made_cells, after);
  return saved;
}

}  // namespace

mpp_wide_splits mpp_wide_splits_taken = mpp_wide_splits::never;
int mpp_parity_kept_cells = 0;
bool mpp_parity_reads_kept = false;
int mpp_wide_splits_left = 0;
mpp_wide_split_rebuilds mpp_wide_split_rebuilds_weighed;

namespace {

// The rebuild without wide splits and, where it found any to take, again
// with them; the database of fewer macrocells goes on (the one without
// them on a tie).
int rebuild_weighing_wide_splits() {
  const int left = mpp_wide_splits_left;
  const int pairs_left = mpp_parity_pairs_left;
  const db_snapshot before = db_take_snapshot();
  const int saved = rebuild_parities(false);
  if (mpp_wide_splits_left == left) return saved;
  ++mpp_wide_split_rebuilds_weighed.found;
  const int cells = mpp_macrocells_in_database();
  const db_snapshot without = db_take_snapshot();
  const int pairs_without = mpp_parity_pairs_left;
  db_restore_snapshot(before);
  mpp_parity_pairs_left = pairs_left;
  const int saved_wide = rebuild_parities(true);
  if (mpp_macrocells_in_database() < cells) {
    ++mpp_wide_split_rebuilds_weighed.taken;
    return saved_wide;
  }
  db_restore_snapshot(without);
  mpp_parity_pairs_left = pairs_without;
  return saved;
}

}  // namespace

int mpp_rebuild_parities() {
  switch (mpp_wide_splits_taken) {
    case mpp_wide_splits::always:
      return rebuild_parities(true);
    case mpp_wide_splits::each_weighed:
      return rebuild_weighing_wide_splits();
    case mpp_wide_splits::never:
      break;
  }
  return rebuild_parities(false);
}

// The function of an equation for the output-enable passes: its table over
// the signals beyond the buried cells, shrunk to the signals it depends on.
// Read first through the combinational output cells as well (an enable
// over an output that only buffers a signal then reads that signal), and
// where that takes more signals than a table holds, with the output cells
// as signals of their own.  Either reading is exact.
struct mpp_eq_reader::state {
  explicit state(bool macrocell_xor)
      : buried(buried_cells(macrocell_xor)),
        signals(buried),
        through_outputs(buried_cells(macrocell_xor, true)),
        signals_through_outputs(through_outputs),
        diagram_cells(buried_cells(macrocell_xor, true, true, true)) {}
  std::map<std::int32_t, Buried> buried;
  Signals signals;
  std::map<std::int32_t, Buried> through_outputs;
  Signals signals_through_outputs;
  // What the diagrams read through: the cells through the outputs, output
  // cells with an enable, and the cells that invert their sum through the
  // XOR.
  std::map<std::int32_t, Buried> diagram_cells;
};

mpp_eq_reader::mpp_eq_reader(bool macrocell_xor) : state_(std::make_unique<state>(macrocell_xor)) {}

mpp_eq_reader::~mpp_eq_reader() = default;

namespace {

// The table without the variables it does not depend on (`vars` shrinks
// alike).
void drop_unread_variables(std::vector<std::int32_t>* vars, Table* t) {
  for (int k = static_cast<int>(vars->size()) - 1; k >= 0; --k) {
    const std::uint32_t n = static_cast<std::uint32_t>(vars->size()), flip = 1u << k;
    bool reads = false;
    for (std::uint32_t x = 0; x < (1u << n) && !reads; ++x) reads = bit(*t, x) != bit(*t, x ^ flip);
    if (reads) continue;
    Table shrunk(n - 1 <= 6 ? 1 : std::size_t{1} << (n - 1 - 6), 0);
    for (std::uint32_t y = 0; y < (1u << (n - 1)); ++y) {
      const std::uint32_t x = (y & (flip - 1)) | ((y >> k) << (k + 1));
      if (bit(*t, x)) shrunk[y >> 6] |= std::uint64_t{1} << (y & 63);
    }
    *t = std::move(shrunk);
    vars->erase(vars->begin() + k);
  }
}

}  // namespace

bool mpp_eq_reader::read(std::int32_t eq, mpp_eq_function* out) {
  *out = {};
  if (const int c = constant_of(eq); c >= 0) {
    out->table = {static_cast<std::uint64_t>(c)};
    return true;
  }
  Sum sum;
  if (!read_sum(eq, &sum)) return false;
  for (auto [buried, signals] : {std::pair{&state_->through_outputs, &state_->signals_through_outputs},
                                 std::pair{&state_->buried, &state_->signals}}) {
    std::set<std::int32_t> found;
    if (!signals->of_sum(sum, &found) || !all_cells(found)) continue;
    out->signals.assign(found.begin(), found.end());
    Tables tables(*buried, out->signals);
    out->table = tables.of_sum(sum);
    drop_unread_variables(&out->signals, &out->table);
    return true;
  }
  return false;
}

namespace {

// A sum's node: the OR of its products, each literal's node from `of`.
int diagram_of_sum(const Sum& s, mpp_dd& dd, const std::function<int(std::int32_t)>& of) {
  int out = mpp_dd::kZero;
  for (const Cube& c : s) {
    int t = mpp_dd::kOne;
    for (std::int32_t f : c) {
      const int l = of(DB_ABS(f));
      t = dd.conj(t, f < 0 ? dd.negate(l) : l);
    }
    out = dd.disj(out, t);
  }
  return out;
}

}  // namespace

int mpp_eq_reader::diagram(std::int32_t eq, mpp_dd& dd, const leaf_reading& leaf, std::map<std::int32_t, int>* memo) {
  if (const int c = constant_of(eq); c >= 0) return c == 1 ? mpp_dd::kOne : mpp_dd::kZero;
  Sum sum;
  if (!read_sum(eq, &sum)) return mpp_dd::kFail;
  const std::map<std::int32_t, Buried>& buried = state_->diagram_cells;
  std::set<std::int32_t> on_path;
  std::function<int(std::int32_t)> of = [&](std::int32_t id) -> int {
    if (const auto at = memo->find(id); at != memo->end()) return at->second;
    int r = mpp_dd::kFail;
    if (const auto b = buried.find(id); b != buried.end()) {
      if (!on_path.insert(id).second) return mpp_dd::kFail;
      r = diagram_of_sum(b->second.sum, dd, of);
      if (!b->second.second.empty()) r = dd.exclusive(r, diagram_of_sum(b->second.second, dd, of));
      if (b->second.inverted) r = dd.negate(r);
      on_path.erase(id);
    } else if (mpp_is_record(id, DBRT_RDF)) {
      r = leaf ? leaf(id) : dd.var(id);
    }
    memo->emplace(id, r);
    return r;
  };
  return diagram_of_sum(sum, dd, of);
}

bool mpp_read_plain_sum(std::int32_t eq, std::vector<std::vector<std::int32_t>>* sum) {
  sum->clear();
  if (const int c = constant_of(eq); c >= 0) {
    if (c == 1) sum->emplace_back();
    return true;
  }
  return read_sum(eq, sum);
}

void mpp_free_cells_left_unread(const std::set<std::int32_t>& before) {
  free_cells_left_unread(before, db_cells_reached_from_pins());
}

int mpp_count_cells_freed_left_unread(const std::set<std::int32_t>& before) {
  auto logic_cells = [] {
    int n = 0;
    for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
      n += (mpp_rdf(r)->rdf_bits & RDFMC) != 0;
    return n;
  };
  const int cells = logic_cells();
  mpp_free_cells_left_unread(before);
  return cells - logic_cells();
}
