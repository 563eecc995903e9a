// Reduced ordered decision diagrams over cells' outputs, for the passes
// that must tell whether two functions of more signals than a table takes
// are equal.  Every node is unique (one node for each variable and pair
// of children), so equal functions are one node and the comparison is
// exact.  Variables are ordered by signal id.  The diagram stops at a
// node cap: an operation that would pass it, and every one after, gives
// mpp_dd::kFail, and the callers keep what they would do without it.

#include <algorithm>
#include <limits>

#include "mpp/mpp_internal.h"

namespace {

constexpr std::int32_t kLeaf = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kFirstSlots = 1024;

std::uint64_t mix(std::int32_t a, std::int32_t b, std::int32_t c) {
  std::uint64_t h = static_cast<std::uint32_t>(a);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(b);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(c);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

std::size_t mpp_dd::Cache::slot_of(int f, int g, int h) const {
  return static_cast<std::size_t>(mix(f, g, h)) & (entries_.size() - 1);
}

void mpp_dd::Cache::grow() {
  std::vector<Entry> old = std::move(entries_);
  entries_.assign(old.empty() ? std::min(kFirstSlots, most_) : 2 * old.size(), Entry{0, 0, 0, -1});
  kept_ = 0;
  for (const Entry& e : old)
    if (e.value >= 0) entries_[slot_of(e.f, e.g, e.h)] = e;
}

int mpp_dd::Cache::find(int f, int g, int h, std::size_t* slot) {
  // The cache grows with the results kept, up to its most slots.
  if (2 * kept_ >= entries_.size() && entries_.size() < most_) grow();
  *slot = slot_of(f, g, h);
  const Entry& e = entries_[*slot];
  return e.value >= 0 && e.f == f && e.g == g && e.h == h ? e.value : -1;
}

void mpp_dd::Cache::keep(int f, int g, int h, int value, std::size_t slot) {
  // The slot was found for the cache as it was then: where it grew since,
  // the key's slot is found again.
  if (slot >= entries_.size() || slot != slot_of(f, g, h)) slot = slot_of(f, g, h);
  entries_[slot] = {f, g, h, value};
  ++kept_;
}

mpp_dd::mpp_dd(std::size_t cap, std::size_t most_kept) : cap_(cap), computed_(most_kept) {
  nodes_.push_back({kLeaf, kZero, kZero, -1});
  nodes_.push_back({kLeaf, kOne, kOne, -1});
}

int& mpp_dd::chain_of(std::int32_t var, int lo, int hi) {
  return chains_[static_cast<std::size_t>(mix(var, lo, hi)) & (chains_.size() - 1)];
}

// At most one node a chain on average: the table doubles, and the nodes
// are chained again in the order they were made.
void mpp_dd::grow_chains() {
  chains_.assign(chains_.empty() ? kFirstSlots : 2 * chains_.size(), -1);
  for (std::size_t i = 2; i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    int& first = chain_of(n.var, n.lo, n.hi);
    n.next = first;
    first = static_cast<int>(i);
  }
}

int mpp_dd::node(std::int32_t var, int lo, int hi) {
  if (lo == hi) return lo;
  if (nodes_.size() >= chains_.size()) grow_chains();
  int& first = chain_of(var, lo, hi);
  ++lookups_;
  for (int at = first; at >= 0; at = nodes_[static_cast<std::size_t>(at)].next) {
    ++chain_steps_;
    const Node& n = nodes_[static_cast<std::size_t>(at)];
    if (n.var == var && n.lo == lo && n.hi == hi) return at;
  }
  if (nodes_.size() >= cap_) {
    failed_ = true;
    return kFail;
  }
  const int id = static_cast<int>(nodes_.size());
  nodes_.push_back({var, lo, hi, first});
  first = id;
  return id;
}

int mpp_dd::var(std::int32_t signal) { return failed_ ? kFail : node(signal, kZero, kOne); }

int mpp_dd::ite(int f, int g, int h) {
  if (failed_ || f < 0 || g < 0 || h < 0) return kFail;
  if (f == kOne) return g;
  if (f == kZero) return h;
  if (g == h) return g;
  if (g == kOne && h == kZero) return f;
  std::size_t slot = 0;
  if (const int at = computed_.find(f, g, h, &slot); at >= 0) return at;
  const std::int32_t top = std::min({nodes_[f].var, nodes_[g].var, nodes_[h].var});
  auto low = [&](int x) { return nodes_[x].var == top ? nodes_[x].lo : x; };
  auto high = [&](int x) { return nodes_[x].var == top ? nodes_[x].hi : x; };
  const int fl = low(f), gl = low(g), hl = low(h), fh = high(f), gh = high(g), hh = high(h);
  const int lo = ite(fl, gl, hl);
  const int hi = ite(fh, gh, hh);
  const int r = lo < 0 || hi < 0 ? kFail : node(top, lo, hi);
  if (r >= 0) computed_.keep(f, g, h, r, slot);
  return r;
}

std::vector<std::int32_t> mpp_dd::support(int f) const {
  std::vector<std::int32_t> vars;
  if (f < 0) return vars;
  std::vector<int> work{f};
  std::vector<bool> seen(nodes_.size(), false);
  while (!work.empty()) {
    const int x = work.back();
    work.pop_back();
    if (x <= kOne || seen[static_cast<std::size_t>(x)]) continue;
    seen[static_cast<std::size_t>(x)] = true;
    vars.push_back(nodes_[x].var);
    work.push_back(nodes_[x].lo);
    work.push_back(nodes_[x].hi);
  }
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  return vars;
}

bool mpp_dd::table(int f, std::size_t most, mpp_eq_function* out) const {
  if (f < 0) return false;
  std::vector<std::int32_t> vars = support(f);
  if (vars.size() > most) return false;
  const std::uint32_t n = static_cast<std::uint32_t>(vars.size());
  std::vector<std::uint64_t> t(n <= 6 ? 1 : std::size_t{1} << (n - 6), 0);
  for (std::uint32_t x = 0; x < (1u << n); ++x) {
    int at = f;
    while (at > kOne) {
      const std::size_t k = static_cast<std::size_t>(std::lower_bound(vars.begin(), vars.end(), nodes_[at].var) - vars.begin());
      at = ((x >> k) & 1u) != 0 ? nodes_[at].hi : nodes_[at].lo;
    }
    if (at == kOne) t[x >> 6] |= std::uint64_t{1} << (x & 63);
  }
  out->signals = std::move(vars);
  out->table = std::move(t);
  return true;
}
