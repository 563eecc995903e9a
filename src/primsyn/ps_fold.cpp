// Sums of products rewritten in primitive synthesis, where the macrocell
// cannot take an equation in the form the earlier steps left it in.
//
// The XOR's second data input: on a part whose macrocell takes only some
// forms there (Basalt: GND alone; Barrow: the constants and the register's
// own output), a cell whose second input holds anything else gets the XOR
// of its two inputs as one sum of products in its first input, and GND in
// its second.  NOT-gate push-back, the inverting cells of the Basalt
// output-enable and clear corrections and an XOR the design writes into a
// register all leave such cells.
//
// A sum wider than its macrocell: on a part that lends no product terms
// between macrocells (Basalt), a sum that the folds above or NOT-gate
// push-back left with more terms than the macrocell's sum positions (less
// those its control terms take) keeps its widest terms and takes the rest
// as one term reading a shareable expander: t1 # ... # tn is the
// complement of the product of the terms' complements, each a literal's
// complement or, for a wider term, the term's own expander.
//
// The complement of an equation, as one sum of products, for an input
// that must take the other polarity (the preset of a register built
// inverted becomes its clear): of a product term, the OR of its factors'
// complements; of a sum, that of its value.  And whether one input may act
// while another does not (a clear and a preset on a part with a clear
// alone), from the product of the first's active sum and the second's
// inactive one.
//
// The sums are computed on literals (signed cell ids): an expander factor
// (a product term used as a factor) is opened into the literals of its
// term.  The complement splits on the variable that most terms name
// (Shannon expansion), and every result is kept free of contained terms
// and of pairs that differ in one literal's sign; a sum that grows beyond
// kMaxTerms, or a complement that takes more than kMaxSplits splits, is
// given up and the equation left as it was, for the checks that follow to
// refuse.
//
// The cells a fold leaves unread: tidying a sum takes out literals it does
// not need (a & b # a & !b is a), and one of them may have been the last
// read of a buried cell.  The partitioner reaches cells from the pins only,
// so such a cell would belong to no chip; the fold frees every cell the
// pins reached before it and reach no more.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "primsyn/ps_internal.h"

namespace {

constexpr std::size_t kMaxTerms = 512;
// The splits one complement may take before it is given up.
constexpr int kMaxSplits = 20000;
int splits_left = kMaxSplits;

using Cube = std::vector<std::int32_t>;  // sorted by magnitude; no variable twice
using Sop = std::vector<Cube>;           // {} is GND, {{}} is VCC

bool by_magnitude(std::int32_t a, std::int32_t b) { return DB_ABS(a) != DB_ABS(b) ? DB_ABS(a) < DB_ABS(b) : a < b; }

// The AND of two cubes; none when they hold a literal and its complement.
std::optional<Cube> cube_and(const Cube& a, const Cube& b) {
  Cube c;
  c.reserve(a.size() + b.size());
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && DB_ABS(a[i]) < DB_ABS(b[j]))) {
      c.push_back(a[i++]);
    } else if (i == a.size() || DB_ABS(b[j]) < DB_ABS(a[i])) {
      c.push_back(b[j++]);
    } else {
      if (a[i] != b[j]) return std::nullopt;
      c.push_back(a[i++]);
      ++j;
    }
  }
  return c;
}

// Whether every literal of a is in b (a covers b).
bool covers(const Cube& a, const Cube& b) {
  return a.size() <= b.size() && std::includes(b.begin(), b.end(), a.begin(), a.end(), by_magnitude);
}

// a and b the same but for the sign of one literal: its index, else -1.
int differs_in_one_sign(const Cube& a, const Cube& b) {
  if (a.size() != b.size()) return -1;
  int at = -1;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k] == b[k]) continue;
    if (a[k] != -b[k] || at >= 0) return -1;
    at = static_cast<int>(k);
  }
  return at;
}

// Drops the terms another term covers and merges the pairs that differ in
// one sign, until neither applies.
void tidy(Sop& f) {
  for (bool changed = true; changed;) {
    changed = false;
    std::sort(f.begin(), f.end(), [](const Cube& a, const Cube& b) { return a.size() < b.size(); });
    Sop kept;
    for (const Cube& c : f)
      if (std::none_of(kept.begin(), kept.end(), [&](const Cube& k) { return covers(k, c); })) kept.push_back(c);
    for (std::size_t i = 0; i < kept.size() && !changed; ++i)
      for (std::size_t j = i + 1; j < kept.size() && !changed; ++j)
        if (const int at = differs_in_one_sign(kept[i], kept[j]); at >= 0) {
          kept[i].erase(kept[i].begin() + at);
          kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(j));
          changed = true;
        }
    f = std::move(kept);
  }
}

std::optional<Sop> sop_or(Sop a, const Sop& b) {
  a.insert(a.end(), b.begin(), b.end());
  tidy(a);
  if (a.size() > kMaxTerms) return std::nullopt;
  return a;
}

std::optional<Sop> sop_and(const Sop& a, const Sop& b) {
  Sop f;
  for (const Cube& x : a)
    for (const Cube& y : b) {
      if (std::optional<Cube> c = cube_and(x, y)) f.push_back(std::move(*c));
      if (f.size() > 4 * kMaxTerms) return std::nullopt;
    }
  tidy(f);
  if (f.size() > kMaxTerms) return std::nullopt;
  return f;
}

// The terms of f where literal v holds, with v taken out.
Sop cofactor(const Sop& f, std::int32_t v) {
  Sop out;
  for (const Cube& c : f) {
    if (std::find(c.begin(), c.end(), -v) != c.end()) continue;
    Cube d;
    for (std::int32_t l : c)
      if (l != v) d.push_back(l);
    out.push_back(std::move(d));
  }
  return out;
}

std::optional<Sop> sop_not(const Sop& f) {
  if (--splits_left < 0) return std::nullopt;
  if (f.empty()) return Sop{Cube{}};
  if (std::any_of(f.begin(), f.end(), [](const Cube& c) { return c.empty(); })) return Sop{};
  if (f.size() == 1) {
    Sop out;
    for (std::int32_t l : f.front()) out.push_back(Cube{-l});
    return out;
  }
  std::map<std::int32_t, int> uses;
  for (const Cube& c : f)
    for (std::int32_t l : c) ++uses[DB_ABS(l)];
  const std::int32_t v =
      std::max_element(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  std::optional<Sop> high = sop_not(cofactor(f, v)), low = sop_not(cofactor(f, -v));
  if (!high || !low) return std::nullopt;
  std::optional<Sop> a = sop_and(*high, Sop{Cube{v}}), b = sop_and(*low, Sop{Cube{-v}});
  if (!a || !b) return std::nullopt;
  return sop_or(*a, *b);
}

std::optional<Sop> xor_of(const Sop& a, const Sop& b) {
  std::optional<Sop> na = sop_not(a), nb = sop_not(b);
  if (!na || !nb) return std::nullopt;
  std::optional<Sop> x = sop_and(a, *nb), y = sop_and(*na, b);
  if (!x || !y) return std::nullopt;
  return sop_or(*x, *y);
}

std::optional<Sop> term_value(std::int32_t term, int depth);

// A factor of a product term: a constant, a literal, or an expander (the
// product term it names, complemented when the factor is).
std::optional<Sop> factor_value(std::int32_t f, int depth) {
  if (f == DB_VCC_ID) return Sop{Cube{}};
  if (f == DB_GND_ID) return Sop{};
  if (!ps_is_type(f, DBRT_PTERM)) return Sop{Cube{f}};
  std::optional<Sop> t = term_value(DB_ABS(f), depth + 1);
  if (!t || f > 0) return t;
  return sop_not(*t);
}

std::optional<Sop> term_value(std::int32_t term, int depth) {
  if (depth > 8 || !ps_is_type(term, DBRT_PTERM)) return std::nullopt;
  Sop f{Cube{}};
  for (const std::int32_t* x = ps_pt_factors(term); *x != 0; ++x) {
    std::optional<Sop> v = factor_value(*x, depth);
    if (!v) return std::nullopt;
    std::optional<Sop> g = sop_and(f, *v);
    if (!g) return std::nullopt;
    f = std::move(*g);
  }
  return f;
}

// The value of an equation (complemented for a negative id).
std::optional<Sop> equation_value(std::int32_t eq) {
  if (eq == 0 || !ps_is_type(eq, DBRT_DB_EQUATION)) return std::nullopt;
  Sop f;
  for (int k = 0; k < ps_eq_pterms(DB_ABS(eq)); ++k) {
    const std::int32_t t = ps_eq_terms(DB_ABS(eq))[k];
    std::optional<Sop> v = term_value(DB_ABS(t), 0);
    if (v && t < 0) v = sop_not(*v);
    if (!v) return std::nullopt;
    std::optional<Sop> g = sop_or(f, *v);
    if (!g) return std::nullopt;
    f = std::move(*g);
  }
  if (eq > 0) return f;
  return sop_not(f);
}

// The complement of an equation as one sum of products.  That of a single
// product term is the OR of its factors' complements (a complemented
// expander factor gives back its term): a product of complemented expanders
// (the complement of a sum of wide terms, as a preset from logic often is)
// has for its complement the sum of the expanders' terms, where its value
// as a sum, which Shannon expansion takes the complement of, may grow past
// any bound.  A sum of terms is complemented by Shannon expansion of its
// value, and where that gives up, as the AND of its terms' complements.
std::optional<Sop> term_complement(std::int32_t t) {
  if (!ps_is_type(t, DBRT_PTERM)) return std::nullopt;
  if (t < 0) return term_value(DB_ABS(t), 0);
  std::optional<Sop> n = Sop{};
  for (const std::int32_t* x = ps_pt_factors(t); *x != 0 && n; ++x) {
    std::optional<Sop> v = factor_value(-*x, 0);
    n = v ? sop_or(*n, *v) : std::nullopt;
  }
  return n;
}

std::optional<Sop> complement_value(std::int32_t eq) {
  if (eq == 0 || !ps_is_type(eq, DBRT_DB_EQUATION)) return std::nullopt;
  splits_left = kMaxSplits;
  if (eq > 0 && ps_eq_pterms(eq) == 1) return term_complement(ps_eq_terms(eq)[0]);
  std::optional<Sop> f = equation_value(eq);
  if (std::optional<Sop> n = f ? sop_not(*f) : std::nullopt) return n;
  splits_left = kMaxSplits;
  if (eq < 0) return equation_value(DB_ABS(eq));
  Sop g{Cube{}};
  for (int k = 0; k < ps_eq_pterms(eq); ++k) {
    std::optional<Sop> n = term_complement(ps_eq_terms(eq)[k]);
    std::optional<Sop> h = n ? sop_and(g, *n) : std::nullopt;
    if (!h) return std::nullopt;
    g = std::move(*h);
  }
  return g;
}

std::int32_t new_pterm(const Cube& c) {
  const Cube factors = c.empty() ? Cube{DB_VCC_ID} : c;
  const std::int32_t term =
      db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + sizeof(std::int32_t) * (factors.size() + 1)));
  if (term == 0) return 0;
  for (std::size_t k = 0; k < factors.size(); ++k) ps_pt_factors(term)[k] = factors[k];
  ps_pt_factors(term)[factors.size()] = 0;
  db_rec<db_pterm>(term)->count = static_cast<std::int32_t>(factors.size() + 1);
  return term;
}

// A new equation holding f, of the type and source of `like`.
std::int32_t new_equation(const Sop& f, std::int32_t like) {
  if (f.empty()) return ps_gnd_eq();
  if (f.size() == 1 && f.front().empty()) return ps_vcc_eq();
  const std::size_t slots = f.size() + 1;
  const std::int32_t eq =
      db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + sizeof(std::int32_t) * (slots + 1)));
  if (eq == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return 0;
  }
  db_db_equation* e = db_rec<db_db_equation>(eq);
  if (ps_is_type(like, DBRT_DB_EQUATION)) {
    const db_db_equation* l = db_rec<db_db_equation>(DB_ABS(like));
    e->eq_type = l->eq_type;
    e->src1 = l->src1;
    e->src2 = l->src2;
    e->output = l->output;
  }
  e->count = static_cast<std::int32_t>(slots);
  for (std::size_t k = 0; k < f.size(); ++k) {
    const std::int32_t t = new_pterm(f[k]);
    if (t == 0) {
      ps_handle_error(PS_F_OUT_OF_MEMORY);
      return 0;
    }
    ps_eq_terms(eq)[k] = t;
  }
  ps_eq_terms(eq)[f.size()] = 0;
  return eq;
}

// The mask of forms slot 1 of the part's macrocell takes (any form: 1).
unsigned second_input_forms(const ddf* device) {
  if (device == nullptr || device->lc_ports == nullptr || device->lc_port_count <= PS_IN2) return 1;
  const ddf_port& p = device->lc_ports[PS_IN2];
  if (p.w[0] > 0) return 1;
  return static_cast<unsigned>(static_cast<std::uint16_t>(p.w[4]) | static_cast<std::uint16_t>(p.w[5]));
}

bool folds(const ddf* device, std::int32_t cell, unsigned forms) {
  const db_rdf* c = ps_rdf(cell);
  if (c->input_eqs[PS_IN2] == 0 || c->input_eqs[PS_IN1] == 0) return false;
  return db_does_eq_match_mask(device, cell, PS_IN2, forms) == 0;
}

// A new buried combinational macrocell whose sum is `eq` (its second
// input GND), named after the primitive of `cell`.
std::int32_t new_sum_cell(std::int32_t cell, std::int32_t eq) {
  const std::int32_t x = ps_new_rdf();
  if (x == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return 0;
  }
  db_rdf* n = ps_rdf(x);
  n->rdf_bits = RDFAUTO | RDFCOM | RDFMC;
  n->resource = DBRT_LCELL;
  n->input_eqs[PS_IN1] = eq;
  n->input_eqs[PS_IN2] = ps_gnd_eq();
  const db_rdf* c = ps_rdf(cell);
  const std::int32_t name = c->reg_id != 0 ? c->reg_id : c->pin_id;
  n->reg_id = name;
  if (DB_ABS(name) >= DB_FIRST_ID) ps_set_rdf_reg_id_suffix(x, name);
  db_find_matching_assignment(x);
  return x;
}

int sum_budget(const ddf* device, std::int32_t cell);

// Whether the complement of a sum t1 # ... # tn can be one product term:
// each term's complement, a literal's complement or, for a wider term, a
// copy of the term read as a shareable expander.  Not for a complemented
// equation or term, a constant, or a literal beside its complement;
// `expanders` counts the wider terms.
bool complements_as_one_term(std::int32_t eq, int* expanders) {
  if (eq <= 0 || !ps_is_type(eq, DBRT_DB_EQUATION)) return false;
  Cube literals;
  *expanders = 0;
  for (int k = 0; k < ps_eq_pterms(eq); ++k) {
    const std::int32_t t = ps_eq_terms(eq)[k];
    if (t <= 0 || !ps_is_type(t, DBRT_PTERM)) return false;
    const std::int32_t* f = ps_pt_factors(t);
    if (f[0] == 0 || DB_ABS(f[0]) == DB_VCC_ID) return false;
    if (f[1] == 0 && !ps_is_type(f[0], DBRT_PTERM))
      literals.push_back(f[0]);
    else
      ++*expanders;
  }
  std::sort(literals.begin(), literals.end(), by_magnitude);
  for (std::size_t k = 1; k < literals.size(); ++k)
    if (DB_ABS(literals[k]) == DB_ABS(literals[k - 1])) return false;
  return true;
}

// The expanders a sum of products takes once fitted to `budget` sum
// positions as ps_fit_sums_to_macrocells fits it: none when it fits, else
// one for each wider term behind the expander and one for the expander.
int spill_expanders(Sop f, int budget) {
  if (static_cast<int>(f.size()) <= budget) return 0;
  std::stable_sort(f.begin(), f.end(), [](const Cube& a, const Cube& b) { return a.size() > b.size(); });
  int n = 1;
  for (std::size_t k = static_cast<std::size_t>(std::max(budget - 1, 0)); k < f.size(); ++k) n += f[k].size() > 1;
  return n;
}

// One cell: in1 := in1 XOR in2, in2 := GND; false when the sum could not
// be made.  A macrocell whose first input opens into a sum too large to
// complement (a wide XOR built from expanders, inverted) keeps that input
// in a buried macrocell of its own and takes the XOR of that cell's output
// and its second input, a term or two.  An inverted sum (VCC in the second
// input) whose complement is wider than the macrocell's sum positions is
// taken as the product of its terms' complements where that reads fewer
// expanders: !(a & b # c & d) is one product term of two expanders, where
// its sum of four terms spills past a Basalt macrocell of two positions.
bool fold_cell(const ddf* device, std::int32_t cell) {
  splits_left = kMaxSplits;
  db_rdf* c = ps_rdf(cell);
  const std::int32_t in1 = c->input_eqs[PS_IN1], in2 = c->input_eqs[PS_IN2];
  std::optional<Sop> a = equation_value(in1), b = equation_value(in2);
  if (!a || !b) return false;
  std::optional<Sop> x = xor_of(*a, *b);
  std::int32_t eq = 0;
  int expanders = 0;
  if (x && device != nullptr && device->hdr.MaxExp > 0 && *b == Sop{Cube{}} && (c->rdf_bits & RDFMC) &&
      complements_as_one_term(in1, &expanders) && expanders < spill_expanders(*x, sum_budget(device, cell))) {
    Cube factors;
    for (int k = 0; k < ps_eq_pterms(in1); ++k) {
      const std::int32_t t = ps_eq_terms(in1)[k];
      const std::int32_t* f = ps_pt_factors(t);
      if (f[1] == 0 && !ps_is_type(f[0], DBRT_PTERM)) {
        factors.push_back(-f[0]);
        continue;
      }
      Cube term;
      for (const std::int32_t* g = f; *g != 0; ++g) term.push_back(*g);
      const std::int32_t copy = new_pterm(term);
      if (copy == 0) {
        ps_handle_error(PS_F_OUT_OF_MEMORY);
        return false;
      }
      factors.push_back(-copy);
    }
    std::sort(factors.begin(), factors.end(), by_magnitude);
    eq = new_equation(Sop{factors}, in1);
  } else {
    if (!x && (c->rdf_bits & RDFMC) && in1 > 0) {
      const std::int32_t buried = new_sum_cell(cell, in1);
      if (buried == 0) return false;
      splits_left = kMaxSplits;
      x = xor_of(Sop{Cube{buried}}, *b);
      if (!x) db_free_record(buried);
    }
    if (!x) return false;
    eq = new_equation(*x, in1);
  }
  if (eq == 0) return false;
  c = ps_rdf(cell);
  c->input_eqs[PS_IN1] = eq;
  c->input_eqs[PS_IN2] = ps_gnd_eq();
  c->rdf_bits &= ~(RDFXORINV | RDFTOGGLE);
  return true;
}

// The sum positions of a macrocell (type 0 of the part's product-term
// table), less one for each control input that takes a product term of
// its own (an equation the input's port takes in no other form).
int sum_budget(const ddf* device, std::int32_t cell) {
  if (device->pterm_tab == nullptr || device->pterm_count <= 0) return device->hdr.PTPerMC;
  const int positions = device->pterm_tab[0].b;
  std::vector<int> taken;
  for (int k = PS_CLK; k < device->pterm_count && k < device->lc_port_count && k < DB_MAXIMUM_RESOURCE_EQS;
       ++k) {
    const ddf_pterm& t = device->pterm_tab[k];
    if (t.b <= 0 || ps_rdf(cell)->input_eqs[k] == 0) continue;
    const unsigned forms = static_cast<std::uint16_t>(device->lc_ports[k].w[5]);
    if (db_does_eq_match_mask(device, cell, k, forms) != 0) continue;
    if (std::find(taken.begin(), taken.end(), t.a) == taken.end()) taken.push_back(t.a);
  }
  return positions - static_cast<int>(taken.size());
}

// A new equation of the given product terms, of the type and source of
// `like`.
std::int32_t new_equation_of_terms(const std::vector<std::int32_t>& terms, std::int32_t like) {
  const std::size_t slots = terms.size() + 1;
  const std::int32_t eq = db_malloc_record(
      DBRT_DB_EQUATION,
      static_cast<std::uint32_t>(sizeof(db_db_equation) + sizeof(std::int32_t) * (slots + 1)));
  if (eq == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return 0;
  }
  db_db_equation* e = db_rec<db_db_equation>(eq);
  const db_db_equation* l = db_rec<db_db_equation>(DB_ABS(like));
  e->eq_type = l->eq_type;
  e->src1 = l->src1;
  e->src2 = l->src2;
  e->output = l->output;
  e->count = static_cast<std::int32_t>(slots);
  for (std::size_t k = 0; k < terms.size(); ++k) ps_eq_terms(eq)[k] = terms[k];
  ps_eq_terms(eq)[terms.size()] = 0;
  return eq;
}

int factor_count(std::int32_t term) {
  int n = 0;
  for (const std::int32_t* f = ps_pt_factors(term); *f != 0; ++f) ++n;
  return n;
}

// One cell's first input fitted into `budget` sum positions; false when it
// fits already or cannot be rewritten (a complemented equation or term, a
// constant factor, a literal beside its complement).
bool fit_sum_to_positions(std::int32_t cell, int budget) {
  const std::int32_t in1 = ps_rdf(cell)->input_eqs[PS_IN1];
  if (budget < 1 || in1 <= 0 || !ps_is_type(in1, DBRT_DB_EQUATION)) return false;
  const int n = ps_eq_pterms(in1);
  if (n <= budget) return false;
  std::vector<std::int32_t> terms(ps_eq_terms(in1), ps_eq_terms(in1) + n);
  for (std::int32_t t : terms)
    if (t <= 0 || !ps_is_type(t, DBRT_PTERM)) return false;
  // The widest terms stay in the macrocell; the narrowest (single
  // literals first) go behind the expander, which then reads literals.
  std::stable_sort(terms.begin(), terms.end(),
                   [](std::int32_t a, std::int32_t b) { return factor_count(a) > factor_count(b); });
  Cube expander;
  for (std::size_t k = static_cast<std::size_t>(budget - 1); k < terms.size(); ++k) {
    const std::int32_t* f = ps_pt_factors(terms[k]);
    if (f[0] == DB_VCC_ID || f[0] == DB_GND_ID) return false;
    const bool literal = f[1] == 0 && !ps_is_type(f[0], DBRT_PTERM);
    expander.push_back(literal ? -f[0] : -terms[k]);
  }
  std::sort(expander.begin(), expander.end(), by_magnitude);
  for (std::size_t k = 1; k < expander.size(); ++k)
    if (DB_ABS(expander[k]) == DB_ABS(expander[k - 1])) return false;
  const std::int32_t e = new_pterm(expander);
  const std::int32_t through = e != 0 ? new_pterm(Cube{-e}) : 0;
  if (through == 0) {
    ps_handle_error(PS_F_OUT_OF_MEMORY);
    return false;
  }
  terms.resize(static_cast<std::size_t>(budget - 1));
  terms.push_back(through);
  const std::int32_t eq = new_equation_of_terms(terms, in1);
  if (eq == 0) return false;
  ps_rdf(cell)->input_eqs[PS_IN1] = eq;
  return true;
}

}  // namespace

namespace {

// Frees the cells of `before` the pins reach no more; a node that named
// such a cell names none.
void free_cells_left_unread(const std::set<std::int32_t>& before) {
  const std::set<std::int32_t> after = db_cells_reached_from_pins();
  for (const std::int32_t r : before) {
    if (after.count(r) != 0 || !ps_is_type(r, DBRT_RDF)) continue;
    const db_rdf* c = ps_rdf(r);
    if ((c->rdf_bits & (RDFOUT | RDFIO | RDFDUAL)) || c->dualio_id != 0 || c->dual_carry_id != 0) continue;
    db_free_cell(r);
  }
}

// The shareable expanders an equation reads, as the partitioner counts a
// cell's: every product term named as a factor, and the ones those name.
std::set<std::int32_t> expanders_read(std::int32_t eq) {
  std::set<std::int32_t> seen;
  std::vector<std::int32_t> work;
  if (!ps_is_type(eq, DBRT_DB_EQUATION)) return seen;
  for (int k = 0; k < ps_eq_pterms(DB_ABS(eq)); ++k) work.push_back(DB_ABS(ps_eq_terms(DB_ABS(eq))[k]));
  while (!work.empty()) {
    const std::int32_t t = work.back();
    work.pop_back();
    if (!ps_is_type(t, DBRT_PTERM)) continue;
    for (const std::int32_t* f = ps_pt_factors(t); *f != 0; ++f)
      if (DB_ABS(*f) != DB_VCC_ID && ps_is_type(DB_ABS(*f), DBRT_PTERM) && seen.insert(DB_ABS(*f)).second)
        work.push_back(DB_ABS(*f));
  }
  return seen;
}

// The expanders a macrocell takes from its LAB's pool for its first input:
// those it reads and the one its own product terms would have given.
int expander_cost(const ddf* device, std::int32_t eq) {
  const int own = device->hdr.TotalMC > 0 ? device->hdr.TotalExpNum / device->hdr.TotalMC : 0;
  return static_cast<int>(expanders_read(eq).size()) + own;
}

}  // namespace

int ps_sum_positions(const ddf* device, std::int32_t cell) { return sum_budget(device, cell); }

int ps_fit_sums_to_macrocells(const ddf* device) {
  if (device == nullptr || device->hdr.MaxExp <= 0 || device->hdr.PTAllocNum > device->hdr.PTPerMC ||
      (device->grp_tab != nullptr && device->grp_count > 0))
    return 0;
  int fitted = 0;
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    ps_clock();
    if ((ps_rdf(r)->rdf_bits & RDFMC) && fit_sum_to_positions(r, sum_budget(device, r))) ++fitted;
  }
  return fitted;
}

int ps_fold_second_inputs(const ddf* device) {
  const unsigned forms = second_input_forms(device);
  if (forms & 0x1) return 0;
  int folded = 0;
  std::optional<std::set<std::int32_t>> reached;  // before the first fold
  for (std::int32_t r = 0; (r = db_find_next_record(r, DBRT_RDF)) != 0;) {
    ps_clock();
    if (!folds(device, r, forms)) continue;
    if (!reached) reached = db_cells_reached_from_pins();
    if (fold_cell(device, r)) ++folded;
  }
  if (folded > 0) free_cells_left_unread(*reached);
  return folded;
}

int ps_complement_terms(std::int32_t eq) {
  std::optional<Sop> n = complement_value(eq);
  return n ? static_cast<int>(n->size()) : -1;
}

std::int32_t ps_complement_equation(std::int32_t eq) {
  std::optional<Sop> n = complement_value(eq);
  return n ? new_equation(*n, eq) : 0;
}

int ps_acts_without(std::int32_t a, bool a_active_high, std::int32_t b, bool b_active_high) {
  splits_left = kMaxSplits;
  std::optional<Sop> on = a_active_high ? equation_value(a) : complement_value(a);
  splits_left = kMaxSplits;
  std::optional<Sop> off = b_active_high ? complement_value(b) : equation_value(b);
  if (!on || !off) return -1;
  // Every cube of the product holds no literal and its complement, so the
  // product is empty exactly when no values of the signals make both true.
  std::optional<Sop> both = sop_and(*on, *off);
  if (!both) return -1;
  return both->empty() ? 0 : 1;
}

bool ps_flatten_sum_past_expanders(const ddf* device, std::int32_t cell) {
  if (device == nullptr || device->hdr.MaxExp <= 0 || !ps_is_type(cell, DBRT_RDF)) return false;
  const std::int32_t in1 = ps_rdf(cell)->input_eqs[PS_IN1];
  if (in1 <= 0 || !ps_is_type(in1, DBRT_DB_EQUATION) || expander_cost(device, in1) <= device->hdr.MaxExp)
    return false;
  splits_left = kMaxSplits;
  std::optional<Sop> f = equation_value(in1);
  if (!f) return false;
  // The widest terms first, as the fit keeps them in the macrocell.
  std::stable_sort(f->begin(), f->end(), [](const Cube& a, const Cube& b) { return a.size() > b.size(); });
  // Each cell takes the sum fitted to its positions where that is within
  // a LAB's expanders; otherwise it keeps all but one of its positions for
  // the widest terms and reads the rest from a new buried cell.
  std::vector<std::int32_t> made;
  std::int32_t current = cell;
  bool ok = true;
  for (std::size_t at = 0;;) {
    const Sop here(f->begin() + static_cast<std::ptrdiff_t>(at), f->end());
    const int budget = sum_budget(device, current);
    const std::int32_t whole = new_equation(here, in1);
    if (whole == 0) {
      ok = false;
      break;
    }
    ps_rdf(current)->input_eqs[PS_IN1] = whole;
    fit_sum_to_positions(current, budget);
    if (budget < 2 || here.size() <= static_cast<std::size_t>(budget) ||
        expander_cost(device, ps_rdf(current)->input_eqs[PS_IN1]) <= device->hdr.MaxExp)
      break;
    const std::int32_t buried = new_sum_cell(cell, ps_gnd_eq());
    if (buried == 0) {
      ok = false;
      break;
    }
    made.push_back(buried);
    Sop keep(here.begin(), here.begin() + (budget - 1));
    keep.push_back(Cube{buried});
    const std::int32_t split = new_equation(keep, in1);
    if (split == 0) {
      ok = false;
      break;
    }
    ps_rdf(current)->input_eqs[PS_IN1] = split;
    current = buried;
    at += static_cast<std::size_t>(budget - 1);
  }
  // Every cell within its positions and a LAB's expanders, or none changed.
  for (std::size_t k = 0; ok && k <= made.size(); ++k) {
    const std::int32_t r = k == 0 ? cell : made[k - 1];
    const std::int32_t eq = ps_rdf(r)->input_eqs[PS_IN1];
    ok = expander_cost(device, eq) <= device->hdr.MaxExp && ps_eq_pterms(eq) <= sum_budget(device, r);
  }
  if (ok) return true;
  ps_rdf(cell)->input_eqs[PS_IN1] = in1;
  for (const std::int32_t r : made) db_free_record(r);
  return false;
}
