// Buried cells that compute the same function taken as one, after the parity
// rebuild (which then runs again). Synthesis builds each node of the network
// on its own, and where two nodes compute the same function over different
// gates (an OR of a sum bit's inputs beside the sum bit itself, a buffer of
// a parity beside the parity, the comparison an adder's carry repeats) it
// leaves two cells whose sums differ in their written form but not in what
// they compute. Each takes a macrocell, and the parity rebuild reads the two
// as two signals: a flattened parity over a cell and its copy depends on
// them together, never only through their parity, and is left as it was,
// until the copies are one. (Taken as one before the rebuild's first run,
// copies would also become cells that several cells read where the rebuild
// reads each as private to its one reader.)
//
// The pass reads every plain buried combinational cell as a decision diagram
// through the cells it reads (equal functions are one node), and where two
// cells' nodes are equal or complements every product term that reads the
// second reads the first instead (its literal inverted for a complement);
// the second, and the cells only it read, are then read by nothing and
// freed. The rewrite is exact: each product computes what it did. A
// product that reads both in opposite senses is 0 and is dropped from its
// sums first (mpp_drop_products_against). A cell kept whose logic reads
// the other and cells the user placed or wrote as LCELLs are left as they
// are. A cell a pin without a macrocell reads (Basalt's pins take their
// cell's output as it is) is never taken into another, but its copies may
// be taken into it, in a pass of their own: the cell is left as it is,
// and the pin still reads it.  That pass can cost cells as well as save
// them (a copy that was private to its reader no longer is), so the
// preprocessing weighs the design with and without it.
//
// Read the same way, an output's cell may compute a constant over cells
// none of which is another's copy (an OR of a sum bit and the carry it
// complements, built as products over the carries below): it then takes
// the constant as its sum, and the cells only its logic read are freed.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "mpp/mpp_internal.h"

namespace {

constexpr int kRidge = 1, kSlate = 2;

// Whether a cell passes its inputs on while they change: a combinational
// cell, a latch (transparent while enabled), or a register the pass cannot
// tell is clocked.  An edge-clocked register breaks a path.
bool passes_through(std::int32_t id) {
  if (!mpp_is_record(id, DBRT_RDF)) return false;
  const db_rdf* c = mpp_rdf(id);
  if ((c->rdf_bits & RDFCOM) != 0) return true;
  const std::int32_t reg = DB_ABS(c->reg_id);
  return reg < DB_FIRST_ID || !db_is_valid_record(reg) || mpp_is_type(reg, DBRT_LATCH) ||
         mpp_is_type(reg, DBRT_RDF);
}

// A cell the pass may take as another's copy: a plain buried
// combinational macrocell whose output is its sum (its second data input
// GND, or any sum where the macrocell XORs the two, every control input a
// constant), not paired with another cell and not placed by the user.
bool may_be_copy(std::int32_t r, bool macrocell_xor, std::uint32_t also_allowed = 0) {
  const db_rdf* c = mpp_rdf(r);
  const std::uint32_t kAllowed = RDFMC | RDFCOM | RDFAUTO | also_allowed;
  constexpr std::uint32_t kModes = DB_RDF_SUM | DB_RDF_CARRY | DB_RDF_CASCADE | DB_RDF_COUNTER |
                                   DB_RDF_UNUSED_INPUT | DB_RDF_AUTO_GLOBAL | DB_RDF_OE_SOURCE;
  if ((c->rdf_bits & (RDFMC | RDFCOM)) != (RDFMC | RDFCOM) || (c->rdf_bits & ~kAllowed) != 0) return false;
  if ((c->mode_bits & kModes) != 0 || (c->more_bits & DB_RDF_EXP) != 0) return false;
  if (c->dualio_id != 0 || c->dual_carry_id != 0 || c->lender != 0 || c->borrower != 0 || c->expander != 0 ||
      c->packed_dual != 0)
    return false;
  if (c->userpin != 0 || c->userlab != 0 || c->userrow != 0 || c->usercolumn != 0) return false;
  std::vector<std::vector<std::int32_t>> sum;
  for (int k = 1; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
    if (!mpp_read_plain_sum(c->input_eqs[k], &sum)) return false;
    // Only the second data input must be GND; the control inputs may be
    // any constant.
    if (k == 1 && !sum.empty() && !macrocell_xor) return false;
    if (k > 1 && !(sum.empty() || (sum.size() == 1 && sum[0].empty()))) return false;
  }
  return mpp_read_plain_sum(c->input_eqs[0], &sum);
}

// The literals of product term t.
std::vector<std::int32_t> factors_of(std::int32_t t) {
  std::vector<std::int32_t> out;
  for (const std::int32_t* f = mpp_factors(t); *f != 0; ++f) out.push_back(*f);
  return out;
}

// Whether the logic of cell `from` reaches a record for which `found`
// holds: through its product terms and expanders (every literal of each),
// and into the cells `through` lets it enter.
template <typename Through, typename Found>
bool cone_reaches(std::int32_t from, Through through, Found found) {
  std::set<std::int32_t> seen{from};
  std::vector<std::int32_t> work{from};
  auto visit_term = [&](std::int32_t t) {
    for (const std::int32_t f : factors_of(t)) {
      const std::int32_t a = DB_ABS(f);
      if (found(a)) return true;
      if ((mpp_is_record(a, DBRT_PTERM) || through(a)) && seen.insert(a).second) work.push_back(a);
    }
    return false;
  };
  while (!work.empty()) {
    const std::int32_t id = work.back();
    work.pop_back();
    if (mpp_is_record(id, DBRT_PTERM)) {
      if (visit_term(id)) return true;
      continue;
    }
    for (const std::int32_t eq : mpp_rdf(id)->input_eqs) {
      if (eq <= 0 || !mpp_is_record(eq, DBRT_DB_EQUATION)) continue;
      for (const std::int32_t* t = mpp_eq_terms(eq); *t != 0; ++t)
        if (mpp_is_record(DB_ABS(*t), DBRT_PTERM) && visit_term(DB_ABS(*t))) return true;
    }
  }
  return false;
}

// Whether the logic of cell `from` reads cell `to` through cells that pass
// their inputs on and expanders (every input of each).
bool reads(std::int32_t from, std::int32_t to) {
  return cone_reaches(from, passes_through, [to](std::int32_t a) { return a == to; });
}

// The cell's output as a node of `dd`: its sum XOR its second data input.
int cell_function(mpp_eq_reader& reader, std::int32_t r, mpp_dd& dd, std::map<std::int32_t, int>& memo) {
  const int sum = reader.diagram(mpp_rdf(r)->input_eqs[0], dd, {}, &memo);
  std::vector<std::vector<std::int32_t>> second;
  if (sum == mpp_dd::kFail || !mpp_read_plain_sum(mpp_rdf(r)->input_eqs[1], &second) || second.empty())
    return sum;
  const int other = reader.diagram(mpp_rdf(r)->input_eqs[1], dd, {}, &memo);
  if (other == mpp_dd::kFail) return other;
  const int not_other = dd.negate(other);
  return not_other == mpp_dd::kFail ? not_other : dd.ite(sum, not_other, other);
}

// Whether the logic of cell r reads, through any cells, one the user tied
// to a place or a timing requirement: given a constant, r could leave it
// unread.
bool cone_reads_tied_cell(std::int32_t r) {
  return cone_reaches(
      r, [](std::int32_t a) { return mpp_is_record(a, DBRT_RDF); },
      [r](std::int32_t a) { return a != r && mpp_cell_tied_by_user(a); });
}

// An output's cell (an output pin's own, or the cell a Basalt pin takes as
// it is) whose function through the cells it reads is a constant (a sum
// bit OR'ed with its complement) gets that constant as its sum: the cell
// computes what it did, and the cells only its logic read are left
// unread (a constant that leaves none keeps its logic).  Cells the user
// placed or wrote as LCELLs keep their logic, and so do cells whose logic
// reads one the user tied to a place.
// The number of cells given a constant.
int fold_constant_outputs(mpp_eq_reader& reader, mpp_dd& dd, std::map<std::int32_t, int>& memo,
                          const std::set<std::int32_t>& written, const std::set<std::int32_t>& drive_pins,
                          const std::set<std::int32_t>& reached, bool macrocell_xor) {
  int folded = 0;
  std::size_t reached_now = reached.size();
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const bool output = (mpp_rdf(r)->rdf_bits & (RDFPIN | RDFOUT)) == (RDFPIN | RDFOUT);
    if ((!output && drive_pins.count(r) == 0) || written.count(r) != 0) continue;
    if (!may_be_copy(r, macrocell_xor, output ? RDFPIN | RDFOUT : 0)) continue;
    mdp_AdvanceClock();
    const int f = cell_function(reader, r, dd, memo);
    if ((f != mpp_dd::kZero && f != mpp_dd::kOne) || cone_reads_tied_cell(r)) continue;
    db_rdf* c = mpp_rdf(r);
    const std::int32_t constant = f == mpp_dd::kOne ? mpp_vcc_eq : mpp_gnd_eq;
    const std::int32_t sum = c->input_eqs[0], second = c->input_eqs[1];
    if (sum == constant && second == mpp_gnd_eq) continue;
    c->input_eqs[0] = constant;
    c->input_eqs[1] = mpp_gnd_eq;
    // Only where it leaves a cell unread: a constant that frees none
    // changes what the parity rebuild after this pass reads, and some
    // designs then take a cell more.
    const std::size_t reached_after = db_cells_reached_from_pins().size();
    if (reached_after < reached_now) {
      reached_now = reached_after;
      ++folded;
      continue;
    }
    c = mpp_rdf(r);
    c->input_eqs[0] = sum;
    c->input_eqs[1] = second;
  }
  return folded;
}

}  // namespace

int mpp_merge_equal_cells(mpp_copies which) {
  ddf device{};
  if (mpp_open_first_part_ddf(&device) == 0) return 0;
  const int family = mpp_family_code();
  const bool macrocell_xor = device.hdr.MaxExp > 0 && (family == kRidge || family == kSlate);
  const bool applies = device.hdr.PTPerMC >= 2 && device.hdr.LUTInputs == 0 && device.hdr.MaxLABIn > 0;
  ge_close_ddf(&device);
  if (!applies) return 0;

  // A cell that a pin without a macrocell of its own reads drives the pin
  // (Basalt), which takes the cell's output as it is: it stays, and in the
  // pass of pins' cells its copies are taken into it.
  std::set<std::int32_t> drive_pins;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    const db_rdf* c = mpp_rdf(r);
    if ((c->rdf_bits & RDFMC) != 0) continue;
    for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) {
      std::vector<std::vector<std::int32_t>> sum;
      if (!mpp_read_plain_sum(c->input_eqs[k], &sum)) continue;
      for (const auto& cube : sum)
        for (const std::int32_t f : cube) drive_pins.insert(DB_ABS(f));
    }
  }
  // A cell the designer wrote as an LCELL (or MCELL) is a cell by the
  // design's word (a delay chain's stage, a node kept for probing): it
  // stays.
  std::set<std::int32_t> written;
  for (const int type : {DBRT_LCELL, DBRT_MCELL})
    for (std::int32_t n = 0; (n = db_find_next_record(n, type)) != 0;)
      written.insert(DB_ABS(db_rec<db_node>(n)->rdf_id));
  const bool pins = which == mpp_copies::of_pin_cells;
  if (pins && drive_pins.empty()) return 0;
  std::vector<std::int32_t> candidates;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;)
    if ((pins || drive_pins.count(r) == 0) && written.count(r) == 0 && may_be_copy(r, macrocell_xor))
      candidates.push_back(r);
  const std::set<std::int32_t> reached = db_cells_reached_from_pins();
  mpp_eq_reader reader(macrocell_xor);
  mpp_dd dd;
  std::map<std::int32_t, int> memo;
  // The constants of output cells are folded with the buried copies.
  const int folded =
      !pins && mpp_gnd_eq > 0 && mpp_vcc_eq > 0
          ? fold_constant_outputs(reader, dd, memo, written, drive_pins, reached, macrocell_xor)
          : 0;
  if (candidates.size() < 2) return folded > 0 ? mpp_count_cells_freed_left_unread(reached) : 0;

  // Each candidate's function as a node: equal functions are one node, a
  // complement the node's negation.
  std::map<int, std::vector<std::pair<std::int32_t, bool>>> by_node;  // node: (cell, complemented)
  for (const std::int32_t r : candidates) {
    mdp_AdvanceClock();
    const int f = cell_function(reader, r, dd, memo);
    if (f == mpp_dd::kFail || f == mpp_dd::kZero || f == mpp_dd::kOne) continue;
    const int g = dd.negate(f);
    if (g == mpp_dd::kFail) break;
    by_node[std::min(f, g)].emplace_back(r, f != std::min(f, g));
  }

  std::vector<std::int32_t> merged;
  for (auto& [node, cells] : by_node) {
    if (cells.size() < 2) continue;
    // The first cell of the class that reads none of the others is kept
    // (a copy's readers then read it with no loop); each other is taken
    // into it, unless the kept cell's logic has come to read it or it
    // drives a pin. Cells that drive pins come first, so one of them is
    // kept where it can be.
    std::vector<std::pair<std::int32_t, bool>> left = cells;
    const auto drives_pin = [&](const auto& c) { return drive_pins.count(c.first) != 0; };
    if (pins && std::none_of(left.begin(), left.end(), drives_pin)) continue;
    std::stable_partition(left.begin(), left.end(), drives_pin);
    while (left.size() >= 2) {
      std::size_t k = 0;
      auto reads_another = [&](std::size_t i) {
        return std::any_of(left.begin(), left.end(), [&](const auto& o) {
          return o.first != left[i].first && reads(left[i].first, o.first);
        });
      };
      while (k < left.size() && reads_another(k)) ++k;
      if (k == left.size()) break;
      const auto [keep, keep_flip] = left[k];
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
      std::vector<std::pair<std::int32_t, bool>> kept_back;
      for (const auto& [copy, copy_flip] : left) {
        mdp_AdvanceClock();
        const bool flip = copy_flip != keep_flip;
        if (drive_pins.count(copy) != 0 || reads(keep, copy) ||
            !mpp_drop_products_against(copy, keep, flip) || !mpp_redirect_cell_reads(copy, keep, flip)) {
          kept_back.emplace_back(copy, copy_flip);
          continue;
        }
        merged.push_back(copy);
      }
      left = kept_back;
    }
  }
  if (merged.empty() && folded == 0) return 0;
  // The copies, and the cells only they read, are read by nothing now.
  return mpp_count_cells_freed_left_unread(reached);
}

bool mpp_redirect_cell_reads(std::int32_t copy, std::int32_t keep, bool complement) {
  std::vector<std::int32_t> terms;
  for (std::int32_t t = 0; (t = db_find_next_record(t, DBRT_PTERM)) != 0;) {
    const std::vector<std::int32_t> f = factors_of(t);
    bool reads_copy = false;
    for (const std::int32_t x : f) reads_copy = reads_copy || DB_ABS(x) == copy;
    if (!reads_copy) continue;
    std::set<std::int32_t> after;
    for (const std::int32_t x : f) {
      std::int32_t y = x;
      if (DB_ABS(x) == copy) y = (x < 0) != complement ? -keep : keep;
      if (after.count(-y) != 0) return false;
      after.insert(y);
    }
    terms.push_back(t);
  }
  for (const std::int32_t t : terms) {
    db_pterm* p = db_rec<db_pterm>(t);
    std::int32_t* f = db_tail<std::int32_t>(p);
    int n = 0;
    for (int k = 0; f[k] != 0; ++k) {
      std::int32_t y = f[k];
      if (DB_ABS(y) == copy) y = (y < 0) != complement ? -keep : keep;
      if (std::find(f, f + n, y) != f + n) continue;  // the product read both already
      f[n++] = y;
    }
    for (int k = n; k < p->count - 1; ++k) f[k] = 0;
    p->count = n + 1;
  }
  return true;
}
