// Registers the output-enable pass may read as another signal: registers
// held at their power-up value by their own logic read as that constant,
// and registers equal at every step read as one of them.  Slate enables
// take a global pin pair for each function they compute, and enables
// written over such registers are equal (or constant) only through the
// registers' state.
//
// Both readings are greatest fixpoints.  Held: every candidate is assumed
// at 0 (the value every macrocell register powers up with) and a candidate
// whose clock, with the assumed ones at 0, is not a constant and whose next
// state is not 0 for every input where its clear does not act is dropped,
// until none is; by induction over the clock edges the rest stay at 0 (a
// constant clock gives no edge).  Equal: candidates of the same clock,
// clock enable, clear and preset start in one class, and a class is split
// by the data functions its members compute once every class is read as
// its first member, until no class splits; members of a class then load
// equal values at every edge from the same start.  Every function is read
// exactly (a table over its signals); data too wide for a table are
// compared by their decision diagrams, and where those outgrow their cap
// as written instead, product by product over the same cells, expanders
// and classes, which equal data are as well where they are written
// alike.  A register whose data can be read neither way, or whose
// preset cannot be read, is no candidate, and one whose clock, clock
// enable or clear cannot may only be held.
//
// The enables' decision diagrams read a register's output through this
// map, and, where its clear and preset never act at once, as its
// asynchronous controls make it at every moment: 0 where the clear acts,
// 1 where the preset does, else what it holds.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "mpp/mpp_internal.h"
#include "genlib/ge_devname.h"
#include "primsyn/ps.h"

namespace {

constexpr std::size_t kMaxSignals = 16;
// The first word of a key of data as written (a table key starts with its
// signal count, an unsure one with -1 less an id).
constexpr std::int64_t kWritten = std::numeric_limits<std::int64_t>::min();
// The first word of a key of data told apart by its decision diagram.
constexpr std::int64_t kDiagram = kWritten + 1;

bool table_bit(const std::vector<std::uint64_t>& t, std::uint32_t x) {
  const std::size_t w = x >> 6;
  return w < t.size() && ((t[w] >> (x & 63)) & 1u) != 0;
}

// The constant a function is, else -1.
int constant_function(const mpp_eq_function& f) {
  if (!f.signals.empty()) return -1;
  return table_bit(f.table, 0) ? 1 : 0;
}

std::vector<std::int64_t> key_of(const mpp_eq_function& f) {
  std::vector<std::int64_t> key;
  key.push_back(static_cast<std::int64_t>(f.signals.size()));
  key.insert(key.end(), f.signals.begin(), f.signals.end());
  const std::size_t words = f.signals.size() <= 6 ? 1 : std::size_t{1} << (f.signals.size() - 6);
  for (std::size_t k = 0; k < words; ++k) {
    std::uint64_t w = k < f.table.size() ? f.table[k] : 0;
    if (f.signals.size() < 6) w &= (std::uint64_t{1} << (1u << f.signals.size())) - 1;
    key.push_back(static_cast<std::int64_t>(w));
  }
  return key;
}

// A function that gates another: where it is not at `level`, the result
// is 0.
struct Gate {
  const mpp_eq_function* f = nullptr;
  bool level = true;
};

// The XOR of the functions (where the gate is at its level, else 0), with
// the registers of `map` read as it says, over the signals the result
// depends on.  False when the signals are more than a table here takes.
bool combine(const std::vector<const mpp_eq_function*>& parts, const mpp_register_map& map, mpp_eq_function* out,
             Gate gate = {}) {
  auto image = [&](std::int32_t s) {
    const auto at = map.find(s);
    return at == map.end() ? s : at->second;
  };
  std::vector<const mpp_eq_function*> read = parts;
  if (gate.f != nullptr) read.push_back(gate.f);
  std::vector<std::int32_t> vars;
  for (const mpp_eq_function* f : read)
    for (std::int32_t s : f->signals)
      if (const std::int32_t i = image(s); i != 0) vars.push_back(i);
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  if (vars.size() > kMaxSignals) return false;
  for (const mpp_eq_function* f : read)
    if (f->signals.size() > kMaxSignals) return false;
  // Where each function's signal k is among the variables (-1: the constant 0).
  std::vector<std::vector<int>> where;
  for (const mpp_eq_function* f : read) {
    std::vector<int> w;
    for (std::int32_t s : f->signals) {
      const std::int32_t i = image(s);
      w.push_back(i == 0 ? -1 : static_cast<int>(std::lower_bound(vars.begin(), vars.end(), i) - vars.begin()));
    }
    where.push_back(std::move(w));
  }
  auto value_of = [&](std::size_t p, std::uint32_t x) {
    std::uint32_t y = 0;
    for (std::size_t k = 0; k < where[p].size(); ++k)
      if (where[p][k] >= 0 && ((x >> where[p][k]) & 1u) != 0) y |= 1u << k;
    return table_bit(read[p]->table, y);
  };
  const std::uint32_t n = static_cast<std::uint32_t>(vars.size());
  std::vector<std::uint64_t> table(n <= 6 ? 1 : std::size_t{1} << (n - 6), 0);
  for (std::uint32_t x = 0; x < (1u << n); ++x) {
    bool v = false;
    for (std::size_t p = 0; p < parts.size(); ++p) v = v != value_of(p, x);
    if (gate.f != nullptr && value_of(parts.size(), x) != gate.level) v = false;
    if (v) table[x >> 6] |= std::uint64_t{1} << (x & 63);
  }
  // Only the variables the table depends on.
  std::vector<std::int32_t> kept;
  std::vector<std::uint32_t> kept_bits;
  for (std::uint32_t k = 0; k < n; ++k) {
    bool reads = false;
    for (std::uint32_t x = 0; x < (1u << n) && !reads; ++x) reads = table_bit(table, x) != table_bit(table, x ^ (1u << k));
    if (reads) {
      kept.push_back(vars[k]);
      kept_bits.push_back(k);
    }
  }
  const std::uint32_t m = static_cast<std::uint32_t>(kept.size());
  std::vector<std::uint64_t> shrunk(m <= 6 ? 1 : std::size_t{1} << (m - 6), 0);
  for (std::uint32_t y = 0; y < (1u << m); ++y) {
    std::uint32_t x = 0;
    for (std::uint32_t k = 0; k < m; ++k)
      if ((y >> k) & 1u) x |= 1u << kept_bits[k];
    if (table_bit(table, x)) shrunk[y >> 6] |= std::uint64_t{1} << (y & 63);
  }
  out->signals = std::move(kept);
  out->table = std::move(shrunk);
  return true;
}

// A register the fixpoints consider: its data (the sum XOR the second
// input) and its preset read exactly, and its other control inputs where
// they can be.  Whether a register is held needs no more than its data and
// preset: whenever its clock, clock enable and clear act, it loads its
// next state, keeps its value or goes to 0.  Only registers whose controls
// are all read are compared with each other.
struct Candidate {
  std::int32_t id = 0;
  mpp_eq_function in1, in2;
  // Whether the data sum's table was read (the second input's always is).
  bool data_read = true;
  // The data sum and the second input as written, where they are plain
  // sums: registers of equal data too wide for a table compare so.
  std::vector<std::vector<std::int32_t>> sum1, sum2;
  bool sums_read = false;
  std::int32_t eq1 = 0, eq2 = 0;  // the data sum's and the second input's equations
  // The clock where it is read.
  mpp_eq_function clock;
  bool clock_read = false;
  std::vector<std::int64_t> controls;  // clock, clock enable, clear, preset, the push-back mark
  bool preset_none = false;
  bool controls_read = true;
  // The clear where it is read, and its level while it does not clear.
  mpp_eq_function clear;
  bool clear_read = false, clear_inactive = true;
};

bool read_candidate(mpp_eq_reader& reader, const ddf* device, std::int32_t r, Candidate* c) {
  const db_rdf* x = mpp_rdf(r);
  if ((x->rdf_bits & (RDFMC | RDFCOM)) != RDFMC) return false;
  // Bidirectional, paired and chained cells are left out.
  if (x->rdf_bits & (RDFIO | RDFDUAL)) return false;
  constexpr std::uint32_t kModes = DB_RDF_SUM | DB_RDF_CARRY | DB_RDF_CASCADE | DB_RDF_COUNTER | DB_RDF_SYNC_CLR;
  if ((x->mode_bits & kModes) != 0 || x->dualio_id != 0 || x->dual_carry_id != 0 || x->lender != 0 ||
      x->borrower != 0 || x->expander != 0 || x->packed_dual != 0)
    return false;
  const std::int32_t reg = DB_ABS(x->reg_id);
  if (reg < DB_FIRST_ID || !db_is_valid_record(reg) || mpp_is_type(reg, DBRT_LATCH) || mpp_is_type(reg, DBRT_RDF))
    return false;
  c->id = r;
  const std::int32_t in1 = x->input_eqs[PS_IN1], in2 = x->input_eqs[PS_IN2];
  if (!reader.read(in2, &c->in2)) return false;
  c->data_read = reader.read(in1, &c->in1);
  c->sums_read = mpp_read_plain_sum(in1, &c->sum1) && mpp_read_plain_sum(in2, &c->sum2);
  c->eq1 = in1;
  c->eq2 = in2;
  if (!c->data_read && !c->sums_read) return false;
  // The register loads the sum XOR the second input.  A toggle's second
  // input is its own output (complemented with the inverted XOR), a plain
  // inverted XOR's second input VCC; marks that say otherwise than the
  // equations leave the register out.
  const bool toggle = (x->rdf_bits & RDFTOGGLE) != 0, inverted = (x->rdf_bits & RDFXORINV) != 0;
  const bool own = c->in2.signals.size() == 1 && c->in2.signals[0] == r;
  const bool own_complement = own && !table_bit(c->in2.table, 1) && table_bit(c->in2.table, 0);
  const int second = constant_function(c->in2);
  if (toggle && !(own && inverted == own_complement)) return false;
  if (!toggle && inverted && second != 1) return false;
  if (!toggle && !inverted && second == 1) return false;
  // No asynchronous or synchronous load.
  for (int slot : {PS_ADATA, PS_ALOAD, PS_SCLR, PS_SLOAD})
    if (mpp_rdf(r)->input_eqs[slot] != 0) return false;
  for (int slot : {PS_CLK, PS_CLKEN, PS_CLR, PS_PRE}) {
    mpp_eq_function f;
    if (!reader.read(mpp_rdf(r)->input_eqs[slot], &f)) {
      if (slot == PS_PRE) return false;
      c->controls_read = false;
      continue;
    }
    // No preset: none, or the constant at the level the port takes as
    // inactive (GND where the port inverts what it takes, else VCC).
    if (slot == PS_CLK) {
      c->clock = f;
      c->clock_read = true;
    }
    if (slot == PS_CLR) {
      c->clear = f;
      c->clear_read = mpp_rdf(r)->input_eqs[slot] != 0;
      c->clear_inactive = !ge_force_invert(device, static_cast<int>(mpp_rdf(r)->rdf_bits), PS_CLR);
    }
    if (slot == PS_PRE)
      c->preset_none = mpp_rdf(r)->input_eqs[slot] == 0 ||
                       constant_function(f) ==
                           (ge_force_invert(device, static_cast<int>(mpp_rdf(r)->rdf_bits), PS_PRE) ? 0 : 1);
    const std::vector<std::int64_t> k = key_of(f);
    c->controls.push_back(static_cast<std::int64_t>(k.size()));
    c->controls.insert(c->controls.end(), k.begin(), k.end());
  }
  c->controls.push_back((mpp_rdf(r)->rdf_bits & RDFWLINV) != 0 ? 1 : 0);
  return true;
}

// The data sum and second input as written, with the registers of `map`
// read as it says (a register held at 0 drops the products it is true in
// and is true where complemented), each in a normal form after a mark no
// table key starts with: registers whose data are written alike (over the
// same cells, expanders and registers taken as one) load equal values.
std::vector<std::int64_t> written_key(const Candidate& c, const mpp_register_map& map) {
  std::vector<std::int64_t> key{kWritten};
  for (const auto* sum : {&c.sum1, &c.sum2}) {
    std::vector<std::vector<std::int32_t>> cubes;
    bool one = false;
    for (const std::vector<std::int32_t>& cube : *sum) {
      std::vector<std::int32_t> lits;
      bool zero = false;
      for (std::int32_t l : cube) {
        std::int32_t s = DB_ABS(l);
        if (const auto at = map.find(s); at != map.end()) {
          if (at->second == 0) {
            zero = zero || l > 0;
            continue;
          }
          s = at->second;
        }
        lits.push_back(l < 0 ? -s : s);
      }
      std::sort(lits.begin(), lits.end());
      lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
      for (std::int32_t l : lits) zero = zero || (l > 0 && std::binary_search(lits.begin(), lits.end(), -l));
      if (zero) continue;
      one = one || lits.empty();
      cubes.push_back(std::move(lits));
    }
    if (one) cubes.assign(1, {});
    std::sort(cubes.begin(), cubes.end());
    cubes.erase(std::unique(cubes.begin(), cubes.end()), cubes.end());
    key.push_back(-static_cast<std::int64_t>(cubes.size()) - 1);
    for (const std::vector<std::int32_t>& cube : cubes) {
      key.push_back(static_cast<std::int64_t>(cube.size()));
      key.insert(key.end(), cube.begin(), cube.end());
    }
  }
  return key;
}

}  // namespace

bool mpp_apply_register_map(const mpp_register_map& map, mpp_eq_function* f) {
  if (map.empty()) return true;
  mpp_eq_function out;
  if (!combine({f}, map, &out)) return false;
  *f = std::move(out);
  return true;
}

mpp_register_map mpp_equal_registers(mpp_eq_reader& reader, const ddf* device) {
  std::vector<Candidate> candidates;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    Candidate c;
    if (read_candidate(reader, device, r, &c)) candidates.push_back(std::move(c));
  }
  mpp_register_map map;
  if (candidates.empty()) return map;
  // Held at 0: no preset, and a next state of 0 while every held one is 0
  // and the clear does not act (a clear only keeps it there).
  std::vector<bool> held(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    held[k] = candidates[k].preset_none;
    if (held[k]) map[candidates[k].id] = 0;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (!held[k]) continue;
      const Candidate& c = candidates[k];
      mpp_eq_function next;
      // A clock the held ones hold constant never gives an edge to load.
      if (c.clock_read && combine({&c.clock}, map, &next) && constant_function(next) >= 0) continue;
      if (c.data_read && combine({&c.in1, &c.in2}, map, &next) && constant_function(next) == 0) continue;
      // Where the clear acts the register is 0 whatever it would load: only
      // the next state while it does not act counts.
      if (c.data_read && c.clear_read && combine({&c.in1, &c.in2}, map, &next, {&c.clear, c.clear_inactive}) &&
          constant_function(next) == 0)
        continue;
      held[k] = false;
      map.erase(candidates[k].id);
      changed = true;
    }
  }
  // Equal: classes of equal controls, split by the data functions read
  // over the classes' first members.
  std::vector<std::size_t> rest;
  for (std::size_t k = 0; k < candidates.size(); ++k)
    if (!held[k] && candidates[k].controls_read) rest.push_back(k);
  std::vector<int> cls(candidates.size(), -1);
  {
    std::map<std::vector<std::int64_t>, int> by_controls;
    for (std::size_t k : rest)
      cls[k] = by_controls.emplace(candidates[k].controls, static_cast<int>(by_controls.size())).first->second;
  }
  std::size_t classes = 0;
  // Data too wide for a table are told apart by their diagrams, the
  // registers read as the step's map says.
  mpp_dd dd;
  for (;;) {
    std::map<int, std::int32_t> first;
    for (std::size_t k : rest) first.emplace(cls[k], candidates[k].id);  // ids increase along the candidates
    mpp_register_map step = map;
    for (std::size_t k : rest)
      if (first.at(cls[k]) != candidates[k].id) step[candidates[k].id] = first.at(cls[k]);
    std::map<std::int32_t, int> memo;
    auto leaf = [&dd, &step](std::int32_t s) {
      const auto at = step.find(s);
      if (at == step.end()) return dd.var(s);
      return at->second == 0 ? static_cast<int>(mpp_dd::kZero) : dd.var(at->second);
    };
    auto data_diagram = [&](const Candidate& c) {
      return dd.exclusive(reader.diagram(c.eq1, dd, leaf, &memo), reader.diagram(c.eq2, dd, leaf, &memo));
    };
    std::map<std::vector<std::int64_t>, int> by_data;
    std::vector<int> next(candidates.size(), -1);
    for (std::size_t k : rest) {
      mpp_eq_function d;
      std::vector<std::int64_t> key{cls[k]};
      if (candidates[k].data_read && combine({&candidates[k].in1, &candidates[k].in2}, step, &d)) {
        const std::vector<std::int64_t> dk = key_of(d);
        key.insert(key.end(), dk.begin(), dk.end());
      } else if (const int node = data_diagram(candidates[k]); node >= 0) {
        key.push_back(kDiagram);
        key.push_back(node);
      } else if (candidates[k].sums_read) {
        const std::vector<std::int64_t> sk = written_key(candidates[k], step);
        key.insert(key.end(), sk.begin(), sk.end());
      } else {
        key.push_back(-1 - static_cast<std::int64_t>(candidates[k].id));  // unsure: a class of its own
      }
      next[k] = by_data.emplace(key, static_cast<int>(by_data.size())).first->second;
    }
    cls = std::move(next);
    if (by_data.size() == classes) {
      map = std::move(step);
      break;
    }
    classes = by_data.size();
  }
  // The last step's map was built from the classes before the last split
  // check; that check split nothing, so the classes and the map agree.
  for (auto at = map.begin(); at != map.end();) at = at->second == at->first ? map.erase(at) : std::next(at);
  return map;
}

mpp_eq_reader::leaf_reading mpp_register_reading(mpp_eq_reader& reader, mpp_dd& dd, const ddf* device,
                                                 const mpp_register_map& map) {
  mpp_eq_reader* rd = &reader;
  mpp_dd* d = &dd;
  // The asynchronous controls' nodes are read with every signal as its
  // variable; each register's reading is made once.
  auto controls = std::make_shared<std::map<std::int32_t, int>>();
  auto readings = std::make_shared<std::map<std::int32_t, int>>();
  auto acting = [rd, d, device, controls](std::int32_t r, int slot) {
    const std::int32_t eq = mpp_rdf(r)->input_eqs[slot];
    if (eq == 0) return static_cast<int>(mpp_dd::kZero);
    // The port takes the equation inverted where it forces an inversion:
    // the control then acts where the equation is 1, else where it is 0.
    const int f = rd->diagram(eq, *d, {}, controls.get());
    return ge_force_invert(device, static_cast<int>(mpp_rdf(r)->rdf_bits), slot) ? f : d->negate(f);
  };
  auto own = [d, acting](std::int32_t r) {
    const int v = d->var(r);
    const db_rdf* x = mpp_rdf(r);
    // A register cell of no other mode whose clear acts at once (a
    // synchronous clear only loads 0), with no asynchronous load.
    constexpr std::uint32_t kModes = DB_RDF_SUM | DB_RDF_CARRY | DB_RDF_CASCADE | DB_RDF_COUNTER | DB_RDF_SYNC_CLR;
    if ((x->rdf_bits & (RDFMC | RDFCOM)) != RDFMC || (x->rdf_bits & (RDFIO | RDFDUAL)) != 0 ||
        (x->mode_bits & kModes) != 0 || x->input_eqs[PS_ADATA] != 0 || x->input_eqs[PS_ALOAD] != 0)
      return v;
    const std::int32_t reg = DB_ABS(x->reg_id);
    if (reg < DB_FIRST_ID || !db_is_valid_record(reg) || mpp_is_type(reg, DBRT_LATCH) || mpp_is_type(reg, DBRT_RDF))
      return v;
    const int clear = acting(r, PS_CLR), preset = acting(r, PS_PRE);
    // Which of the two wins where both act is the part's: a register
    // whose clear and preset may act at once reads as it is.
    if (clear < 0 || preset < 0 || d->conj(clear, preset) != mpp_dd::kZero) return v;
    return d->conj(d->negate(clear), d->disj(preset, v));
  };
  return [d, map, own, readings](std::int32_t signal) {
    std::int32_t s = signal;
    if (const auto at = map.find(s); at != map.end()) {
      if (at->second == 0) return static_cast<int>(mpp_dd::kZero);
      s = at->second;
    }
    if (const auto at = readings->find(s); at != readings->end()) return at->second;
    const int v = mpp_is_rdf(s) ? own(s) : d->var(s);
    readings->emplace(s, v);
    return v;
  };
}
