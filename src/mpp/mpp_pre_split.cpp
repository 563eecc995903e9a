// Cells whose inputs are more than a LAB takes, split before partitioning.
// On a part whose macrocells have no shareable expanders and whose every
// cell input comes through the LAB's interconnect inputs (Barrow), a sum
// that synthesis built from many cells (a wide XOR flattened into cells of
// eight product terms, say) can read more signals than any LAB takes.  Such
// a cell keeps its function with part of its sum in cells of its own:
// first a product of literals that several of its product terms share (the
// product becomes one cell, the terms read its output), then some of its
// product terms ORed in a cell of their own, and last part of one wide
// product term.  Only a cell over the LAB's input count of the part in use
// is touched, so that a design that fits is left exactly as it was; a cell
// that no split brings within a LAB (its control inputs alone are too many)
// is left to the partitioner's refusal.
//
// On Ridge and Slate a cell reads its LAB's macrocells and the dedicated
// inputs beside the interconnect, and its shareable expanders read signals
// of their own: a cell is over when the signals it and its expanders read
// are more than a LAB's macrocells, interconnect inputs and dedicated
// inputs together (the partitioner's count on Ridge), and is split until
// what it reads apart from global signals is within the interconnect.  An
// expander stays a literal of the sum and counts as the signals it reads.

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "genlib/ge_ddf.h"
#include "genlib/ge_part.h"
#include "mpp/mpp_internal.h"

namespace {

using Cube = std::vector<std::int32_t>;  // signed literals, sorted
using Sum = std::vector<Cube>;

// The cells a literal reads: its own, or a shareable expander's inputs.
void add_sources(std::int32_t literal, const mpp_split_counts& counts, std::set<std::int32_t>* s) {
  const std::int32_t id = DB_ABS(literal);
  if (id > 1 && mpp_is_type(id, DBRT_PTERM)) {
    for (const std::int32_t* f = mpp_factors(id); *f != 0; ++f) add_sources(*f, counts, s);
    return;
  }
  if (counts(id)) s->insert(id);
}

int signal_count(const Sum& sum, const std::set<std::int32_t>& fixed, const mpp_split_counts& counts) {
  std::set<std::int32_t> s = fixed;
  for (const Cube& c : sum)
    for (std::int32_t f : c) add_sources(f, counts, &s);
  return static_cast<int>(s.size());
}

Cube intersection(const Cube& a, const Cube& b) {
  Cube c;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(c));
  return c;
}

bool contains(const Cube& big, const Cube& part) {
  return std::includes(big.begin(), big.end(), part.begin(), part.end());
}

// The sum with every product term that holds the product `p` reading the
// literal y instead of it.
Sum replaced(const Sum& sum, const Cube& p, std::int32_t y) {
  Sum out;
  for (const Cube& c : sum) {
    if (!contains(c, p)) {
      out.push_back(c);
      continue;
    }
    Cube r;
    std::set_difference(c.begin(), c.end(), p.begin(), p.end(), std::back_inserter(r));
    r.insert(std::upper_bound(r.begin(), r.end(), y), y);
    out.push_back(r);
  }
  return out;
}

// Step 1: the shared product whose cell saves the most inputs; empty when
// none saves one.
Cube best_shared_product(const Sum& sum, const std::set<std::int32_t>& fixed, const mpp_split_counts& counts,
                         std::int32_t probe) {
  const int before = signal_count(sum, fixed, counts);
  Cube best;
  int best_after = before;
  std::set<Cube> tried;
  auto weigh = [&](const Cube& p) {
    if (p.size() < 2 || !tried.insert(p).second) return;
    const int after = signal_count(replaced(sum, p, probe), fixed, counts);
    if (after < best_after || (after == best_after && !best.empty() && p.size() > best.size())) {
      best = p;
      best_after = after;
    }
  };
  // The products two terms share, and each narrowed by the further terms
  // in turn (a product all the terms of a flattened XOR share is no pair's
  // whole intersection).
  for (std::size_t i = 0; i < sum.size(); ++i)
    for (std::size_t j = i + 1; j < sum.size(); ++j) {
      Cube p = intersection(sum[i], sum[j]);
      weigh(p);
      for (std::size_t k = j + 1; k < sum.size() && p.size() >= 2; ++k) {
        Cube q = intersection(p, sum[k]);
        if (q.size() < 2) continue;
        p = q;
        weigh(p);
      }
    }
  return best;
}

// Step 2: product terms moved into one OR cell, chosen one by one for the
// inputs they take with them; empty when moving saves none.
std::vector<std::size_t> terms_to_move(const Sum& sum, const std::set<std::int32_t>& fixed,
                                       const mpp_split_counts& counts, int limit, std::int32_t probe) {
  if (sum.size() < 2) return {};
  const int before = signal_count(sum, fixed, counts);
  std::vector<bool> moved(sum.size(), false);
  std::vector<std::size_t> chosen;
  auto rest_count = [&](std::size_t extra) {
    Sum rest;
    for (std::size_t k = 0; k < sum.size(); ++k)
      if (!moved[k] && k != extra) rest.push_back(sum[k]);
    rest.push_back(Cube{probe});
    return signal_count(rest, fixed, counts);
  };
  int now = before;
  while (chosen.size() + 1 < sum.size() && now > limit) {
    std::size_t pick = sum.size();
    int pick_count = 0;
    for (std::size_t k = 0; k < sum.size(); ++k) {
      if (moved[k]) continue;
      const int c = rest_count(k);
      if (pick == sum.size() || c < pick_count) {
        pick = k;
        pick_count = c;
      }
    }
    if (pick == sum.size() || (pick_count >= now && !chosen.empty())) break;
    moved[pick] = true;
    chosen.push_back(pick);
    now = pick_count;
  }
  if (now >= before) return {};
  return chosen;
}

}  // namespace

bool mpp_split_wide_sum(std::vector<std::vector<std::int32_t>>* sum, const std::set<std::int32_t>& fixed,
                        const mpp_split_counts& counts, int limit, const mpp_split_new_cell& new_cell) {
  for (Cube& c : *sum) std::sort(c.begin(), c.end());
  // A literal no record has: stands for the new cell while steps are weighed.
  constexpr std::int32_t kProbe = 0x7FFFFFF0;
  for (int guard = 0; guard < 256; ++guard) {
    const int now = signal_count(*sum, fixed, counts);
    if (now <= limit) return true;
    if (Cube p = best_shared_product(*sum, fixed, counts, kProbe); !p.empty()) {
      const std::int32_t y = new_cell(Sum{p});
      if (y == 0) return false;
      *sum = replaced(*sum, p, y);
      continue;
    }
    if (std::vector<std::size_t> moved = terms_to_move(*sum, fixed, counts, limit, kProbe); !moved.empty()) {
      Sum part, rest;
      std::sort(moved.begin(), moved.end());
      for (std::size_t k = 0; k < sum->size(); ++k)
        (std::binary_search(moved.begin(), moved.end(), k) ? part : rest).push_back((*sum)[k]);
      const std::int32_t y = new_cell(part);
      if (y == 0) return false;
      rest.push_back(Cube{y});
      *sum = rest;
      continue;
    }
    // Step 3: the literals that only one product term reads (the term with
    // the most), as many as bring the sum within the limit, in a cell of
    // their own.
    if (sum->empty()) return false;
    std::map<std::int32_t, int> uses;
    for (const Cube& c : *sum)
      for (std::int32_t f : c) ++uses[DB_ABS(f)];
    Cube own;
    for (const Cube& c : *sum) {
      Cube mine;
      for (std::int32_t f : c)
        if (uses[DB_ABS(f)] == 1 && counts(DB_ABS(f)) && fixed.count(DB_ABS(f)) == 0) mine.push_back(f);
      if (mine.size() > own.size()) own = mine;
    }
    const std::size_t take = std::min(own.size(), static_cast<std::size_t>(now - limit + 1));
    if (take < 2) return false;
    own.resize(take);
    const std::int32_t y = new_cell(Sum{own});
    if (y == 0) return false;
    *sum = replaced(*sum, own, y);
  }
  return false;
}

namespace {

// What a LAB of the part in use takes: the assigned parts' figures, or for
// a chip left to the compiler the largest of its family's parts.
struct lab_figures {
  int inputs = 0;     // interconnect inputs
  int cells = 0;      // macrocells
  int dedicated = 0;  // dedicated inputs of the part
};

lab_figures lab_limits(int family) {
  part_info* table = nullptr;
  lab_figures limit;
  if (ge_get_part_info_pointer(&table) == 0 || table == nullptr) return limit;
  for (std::int32_t part = 0; (part = db_find_next_record(part, DBRT_PART)) != 0;) {
    const char* name = db_rec<db_part>(part)->part_name;
    const int id = ge_part_id_of_part_name(name);
    std::vector<const char*> names;
    if (id != 0 && table[id].generic_part_name[0] != '\0') {
      names.push_back(table[id].part_name);
    } else {
      for (int k = 0; (k = ge_find_next_part_id(k, GE_PARTS_IN_DEFAULT_LIST, family)) != 0;)
        names.push_back(table[k].part_name);
    }
    for (const char* n : names) {
      ddf device{};
      ge_open_ddf(&device, n);
      limit.inputs = std::max(limit.inputs, static_cast<int>(device.hdr.MaxLABIn));
      limit.cells = std::max(limit.cells, static_cast<int>(device.hdr.MaxMC));
      limit.dedicated = std::max(limit.dedicated, static_cast<int>(device.hdr.TotalDINum));
      ge_close_ddf(&device);
    }
  }
  return limit;
}

// The cell's data sum as literals; false when a factor is neither a cell's
// output nor a shareable expander (a constant, say) or the sum is not plain.
bool read_sum(std::int32_t eq, Sum* sum) {
  if (eq <= 0 || !mpp_is_record(eq, DBRT_DB_EQUATION)) return false;
  for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
    if (*t <= 0 || !mpp_is_record(*t, DBRT_PTERM)) return false;
    Cube c;
    for (const std::int32_t* f = mpp_factors(*t); *f != 0; ++f) {
      if (!mpp_is_record(DB_ABS(*f), DBRT_RDF) && !mpp_is_record(DB_ABS(*f), DBRT_PTERM)) return false;
      c.push_back(*f);
    }
    if (c.empty()) return false;
    sum->push_back(c);
  }
  return !sum->empty();
}

// The second data input is split only where it is one product term, which
// it stays.
constexpr int kSplitSlots[] = {0, 1, 10, 3};

// Every input of the cell's slots but `slot` (and `also`) that `counts`
// accepts, through its shareable expanders.
std::set<std::int32_t> slot_inputs(std::int32_t r, int slot, const mpp_split_counts& counts, int also = -1) {
  std::set<std::int32_t> fixed;
  for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
    const std::int32_t eq = DB_ABS(mpp_rdf(r)->input_eqs[k]);
    if (k == slot || k == also || !mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
    for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t) {
      if (!mpp_is_record(DB_ABS(*t), DBRT_PTERM)) continue;
      for (const std::int32_t* f = mpp_factors(DB_ABS(*t)); *f != 0; ++f) add_sources(*f, counts, &fixed);
    }
  }
  return fixed;
}

// The partitioner's count of a Ridge cell against its LAB: whether the
// cells it reads (through its expanders) are more than the LAB's
// macrocells (those among them), interconnect and dedicated inputs take.
bool over_expander_lab(std::int32_t r, const lab_figures& lab) {
  const std::set<std::int32_t> in =
      slot_inputs(r, -1, [r](std::int32_t id) { return id != r && mpp_is_record(id, DBRT_RDF); });
  int cells = 0;
  for (std::int32_t id : in) cells += (mpp_rdf(id)->rdf_bits & RDFMC) != 0;
  return static_cast<int>(in.size()) > std::min(cells, lab.cells) + lab.inputs + lab.dedicated;
}

// A product that the second data input (one product term) and terms of the
// data sum share, made a cell of its own where that saves inputs: the two
// slots' inputs are counted together, so neither slot alone can take it.
void split_shared_with_second_input(std::int32_t r, const mpp_split_counts& counts, int limit,
                                    const mpp_split_new_cell& make) {
  Sum data, second;
  if (!read_sum(mpp_rdf(r)->input_eqs[0], &data) || !read_sum(mpp_rdf(r)->input_eqs[1], &second) ||
      second.size() != 1)
    return;
  for (Cube& c : data) std::sort(c.begin(), c.end());
  std::sort(second[0].begin(), second[0].end());
  const std::set<std::int32_t> others = slot_inputs(r, 0, counts, 1);
  Sum both = data;
  both.push_back(second[0]);
  if (signal_count(both, others, counts) <= limit) return;
  constexpr std::int32_t kProbe = 0x7FFFFFF0;
  const Cube p = best_shared_product(both, others, counts, kProbe);
  if (p.empty() || !contains(second[0], p)) return;
  bool in_data = false;
  for (const Cube& c : data) in_data = in_data || contains(c, p);
  if (!in_data) return;
  const std::int32_t y = make(Sum{p});
  if (y == 0) return;
  const std::int32_t d = mpp_new_equation(replaced(data, p, y), mpp_rdf(r)->input_eqs[0]);
  const std::int32_t e = d != 0 ? mpp_new_equation(replaced(second, p, y), mpp_rdf(r)->input_eqs[1]) : 0;
  if (e == 0) return;
  mpp_rdf(r)->input_eqs[0] = d;
  mpp_rdf(r)->input_eqs[1] = e;
}

// Whether the split brings the sum within the limit, tried on literals of
// no record, so that a slot no split brings within a LAB (of a Ridge or
// Slate cell) is left as it was, with the partitioner's figures of it.
bool split_reaches(Sum sum, const std::set<std::int32_t>& fixed, const mpp_split_counts& counts, int limit) {
  constexpr std::int32_t kFirst = 0x70000000;
  std::int32_t next = kFirst;
  std::map<Sum, std::int32_t> made;
  const mpp_split_new_cell make = [&](const Sum& s) {
    const auto [at, fresh] = made.try_emplace(s, next);
    if (fresh) ++next;
    return at->second;
  };
  return mpp_split_wide_sum(&sum, fixed, counts, limit, make);
}

}  // namespace

int mpp_preprocess_split_wide_cells() {
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return 0;
  // Parts with local feedback or look-up tables reach their LABs
  // otherwise, but for Ridge and Slate, whose cells' inputs are counted
  // with their LAB's macrocells and the dedicated inputs.
  constexpr int kRidge = 1, kSlate = 2;
  const int family = cmp_get_options()->family;
  const bool plain = device.hdr.MaxExp == 0 && (device.hdr.flags & 0x80) == 0;
  const bool expanders = device.hdr.MaxExp > 0 && (family == kRidge || family == kSlate);
  const bool applies =
      device.hdr.PTPerMC > 0 && device.hdr.LUTInputs == 0 && device.hdr.MaxLABIn > 0 && (plain || expanders);
  ge_close_ddf(&device);
  if (!applies) return 0;
  const lab_figures lab = lab_limits(family);
  const int limit = lab.inputs;
  if (limit <= 0) return 0;
  const bool oe_low = mpp_first_part_oe_active_low();
  std::vector<std::int32_t> todo;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if (mpp_rdf(r)->rdf_bits & RDFMC) todo.push_back(r);
  int made = 0;
  std::map<Sum, std::int32_t> cells;  // a product or sum made once, read by every cell that needs it
  // New cells are checked in turn: a shared product wider than a LAB is
  // split again.
  for (std::size_t next = 0; next < todo.size(); ++next) {
    mdp_AdvanceClock();
    const std::int32_t r = todo[next];
    // An id past the records is the literal the split weighs a new cell by:
    // it counts, as the cell will.
    const mpp_split_counts counts = [r](std::int32_t id) {
      return id != r && (mpp_counts_as_lab_input(id) || id >= db_get_last_record());
    };
    if (expanders && !over_expander_lab(r, lab)) continue;
    const mpp_split_new_cell make = [&](const Sum& s) -> std::int32_t {
      if (auto at = cells.find(s); at != cells.end()) return at->second;
      const std::int32_t x = mpp_new_buried_cell(r, s, oe_low);
      if (x == 0) return 0;
      cells[s] = x;
      todo.push_back(x);
      ++made;
      return x;
    };
    split_shared_with_second_input(r, counts, limit, make);
    // The data sum first, then the second data input, the output enable
    // and the clear, each beside the inputs of the cell's other slots; the
    // clock keeps its timing.
    for (int slot : kSplitSlots) {
      const std::int32_t eq = mpp_rdf(r)->input_eqs[slot];
      Sum sum;
      if (!read_sum(eq, &sum) || (slot == 1 && sum.size() != 1)) continue;
      const std::set<std::int32_t> fixed = slot_inputs(r, slot, counts);
      if (signal_count(sum, fixed, counts) <= limit) continue;
      if (expanders && !split_reaches(sum, fixed, counts, limit)) continue;
      const Sum before = sum;
      mpp_split_wide_sum(&sum, fixed, counts, limit, make);
      if (sum == before) continue;
      const std::int32_t split = mpp_new_equation(sum, eq);
      if (split == 0) return made;
      mpp_rdf(r)->input_eqs[slot] = split;
    }
  }
  return made;
}
