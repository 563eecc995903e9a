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

}  // namespace

std::size_t mpp_dd::Table::slot(std::int32_t a, std::int32_t b, std::int32_t c) const {
  std::uint64_t h = static_cast<std::uint32_t>(a);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(b);
  h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(c);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  const std::size_t mask = entries_.size() - 1;
  std::size_t at = static_cast<std::size_t>(h) & mask;
  while (entries_[at].value >= 0 && (entries_[at].a != a || entries_[at].b != b || entries_[at].c != c))
    at = (at + 1) & mask;
  return at;
}

int mpp_dd::Table::find(std::int32_t a, std::int32_t b, std::int32_t c) const {
  if (count_ == 0) return -1;
  return entries_[slot(a, b, c)].value;
}

void mpp_dd::Table::insert(std::int32_t a, std::int32_t b, std::int32_t c, int value) {
  // Kept at most half full, so that a probe ends soon at an empty slot.
  if (2 * (count_ + 1) > entries_.size()) grow();
  Entry& e = entries_[slot(a, b, c)];
  if (e.value < 0) ++count_;
  e = {a, b, c, value};
}

void mpp_dd::Table::grow() {
  std::vector<Entry> old = std::move(entries_);
  entries_.assign(old.empty() ? kFirstSlots : 2 * old.size(), Entry{0, 0, 0, -1});
  for (const Entry& e : old)
    if (e.value >= 0) entries_[slot(e.a, e.b, e.c)] = e;
}

void mpp_dd::Table::clear() {
  std::fill(entries_.begin(), entries_.end(), Entry{0, 0, 0, -1});
  count_ = 0;
}

mpp_dd::mpp_dd(std::size_t cap) : cap_(cap) {
  nodes_.push_back({kLeaf, kZero, kZero});
  nodes_.push_back({kLeaf, kOne, kOne});
}

int mpp_dd::node(std::int32_t var, int lo, int hi) {
  if (lo == hi) return lo;
  if (const int at = unique_.find(var, lo, hi); at >= 0) return at;
  if (nodes_.size() >= cap_) {
    failed_ = true;
    return kFail;
  }
  nodes_.push_back({var, lo, hi});
  const int id = static_cast<int>(nodes_.size()) - 1;
  unique_.insert(var, lo, hi, id);
  return id;
}

int mpp_dd::var(std::int32_t signal) { return failed_ ? kFail : node(signal, kZero, kOne); }

int mpp_dd::ite(int f, int g, int h) {
  if (failed_ || f < 0 || g < 0 || h < 0) return kFail;
  if (f == kOne) return g;
  if (f == kZero) return h;
  if (g == h) return g;
  if (g == kOne && h == kZero) return f;
  if (const int at = computed_.find(f, g, h); at >= 0) return at;
  const std::int32_t top = std::min({nodes_[f].var, nodes_[g].var, nodes_[h].var});
  auto low = [&](int x) { return nodes_[x].var == top ? nodes_[x].lo : x; };
  auto high = [&](int x) { return nodes_[x].var == top ? nodes_[x].hi : x; };
  const int fl = low(f), gl = low(g), hl = low(h), fh = high(f), gh = high(g), hh = high(h);
  const int lo = ite(fl, gl, hl);
  const int hi = ite(fh, gh, hh);
  const int r = lo < 0 || hi < 0 ? kFail : node(top, lo, hi);
  // The results kept are dropped once they outnumber the nodes a few
  // times over: only the time to make them again is lost.
  if (computed_.size() >= 4 * cap_) computed_.clear();
  if (r >= 0) computed_.insert(f, g, h, r);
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
