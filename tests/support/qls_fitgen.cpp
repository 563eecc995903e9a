#include "qls_fitgen.h"

#include <cstring>
#include <stdexcept>

namespace qls_fit {

namespace {

template <class T>
T* rec(std::int32_t id) {
  return db_rec<T>(id);
}

}  // namespace

Builder::Builder(const std::string& part_name, const std::string& chip) { add_part(part_name, chip); }

std::int32_t Builder::add_part(const std::string& part_name, const std::string& chip) {
  const std::int32_t p = db_malloc_record(DBRT_PART, sizeof(db_part));
  std::strncpy(rec<db_part>(p)->part_name, part_name.c_str(), sizeof(db_part::part_name) - 1);
  std::strncpy(rec<db_part>(p)->pof, chip.c_str(), sizeof(db_part::pof) - 1);
  parts_.push_back(p);
  return p;
}

std::int32_t Builder::rdf(std::int32_t part) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  db_rdf* c = rec<db_rdf>(id);
  c->part = part != 0 ? part : parts_.front();
  c->pin_next = id;
  c->mode_bits = DB_RDF_TURBO_BIT;
  return id;
}

std::int32_t Builder::input(const std::string& name, int vpin, bool io, std::int32_t part) {
  const std::int32_t pin = top_.pin(DBRT_INPUT, name);
  const std::int32_t id = rdf(part);
  db_rdf* c = rec<db_rdf>(id);
  c->rdf_bits = RDFPIN | RDFINP | (io ? RDFIO : 0u);
  c->pin = vpin;
  c->mc = io ? vpin : 0;
  c->pin_id = pin;
  rec<db_node>(pin)->rdf_id = id;
  primitive_[id] = pin;
  inputs_.push_back(id);
  return id;
}

std::int32_t Builder::term(const std::vector<std::int32_t>& factors) {
  const std::int32_t id =
      db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
  rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
  rec<db_pterm>(id)->index = -1;
  for (std::size_t k = 0; k < factors.size(); ++k) db_tail<std::int32_t>(rec<db_pterm>(id))[k] = factors[k];
  return id;
}

std::int32_t Builder::equation(const std::vector<std::int32_t>& terms, std::int32_t source) {
  const std::int32_t id =
      db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (terms.size() + 1)));
  rec<db_db_equation>(id)->count = static_cast<std::int32_t>(terms.size() + 1);
  rec<db_db_equation>(id)->src1 = source;
  for (std::size_t k = 0; k < terms.size(); ++k) db_tail<std::int32_t>(rec<db_db_equation>(id))[k] = terms[k];
  return id;
}

std::int32_t Builder::macrocell(const Macrocell& m) {
  const std::int32_t id = rdf(m.part);
  std::int32_t primitive = 0, pin = 0;
  if (m.registered) {
    primitive = top_.gate(m.latch ? DBRT_LATCH : DBRT_DFF, {}, m.pin ? m.name + "_reg" : m.name);
    rec<db_node>(primitive)->rdf_id = id;
    registers_.push_back(id);
  } else {
    primitive = top_.gate(DBRT_MCELL, {}, m.pin ? m.name + "_mc" : m.name);
    rec<db_node>(primitive)->rdf_id = id;
  }
  if (m.pin) {
    pin = top_.pin(m.bidir ? DBRT_BIDIR : DBRT_OUTPUT, m.name, primitive);
    rec<db_node>(pin)->rdf_id = id;
    outputs_.push_back(id);
  }
  db_rdf* c = rec<db_rdf>(id);
  c->rdf_bits = RDFMC | (m.pin ? RDFPIN | RDFOUT : 0u) | (m.registered ? 0u : RDFCOM) | (m.global_clock ? RDFSYN : 0u);
  c->resource = m.latch ? DBRT_LATCH : DBRT_DFF;
  c->mc = m.mc;
  c->pin = m.pin ? m.mc : 0;
  c->reg_id = primitive;
  c->pin_id = pin;
  c->lender = m.lender;
  c->mode_bits = (m.turbo ? DB_RDF_TURBO_BIT : 0u) | (m.slow_slew ? DB_RDF_SLOW_SLEW : 0u);
  c->more_bits = m.open_drain ? DB_RDF_OPEN_DRAIN : 0u;
  for (int k = 0; k < DB_MAXIMUM_RESOURCE_EQS; ++k) c->input_eqs[k] = m.eqs[k];
  // As the fitter leaves them: the second equation 0, the register's clear
  // (which the product-term families invert into the register) and preset
  // inactive, a pin always enabled.
  const auto constant = [this](std::int32_t value) { return equation({term({value})}); };
  if (c->input_eqs[1] == 0) rec<db_rdf>(id)->input_eqs[1] = constant(DB_GND_ID);
  if (m.registered) {
    if (rec<db_rdf>(id)->input_eqs[3] == 0) rec<db_rdf>(id)->input_eqs[3] = constant(DB_GND_ID);
    if (rec<db_rdf>(id)->input_eqs[4] == 0) rec<db_rdf>(id)->input_eqs[4] = constant(DB_VCC_ID);
  }
  if (m.pin && rec<db_rdf>(id)->input_eqs[10] == 0) rec<db_rdf>(id)->input_eqs[10] = constant(DB_VCC_ID);
  c = rec<db_rdf>(id);
  if (!m.pterm_types.empty()) {
    for (std::size_t k = 0; k < 16 && k < m.pterm_types.size(); ++k) c->pterm_types[k] = m.pterm_types[k];
  } else {
    const int terms = m.eqs[0] != 0 ? rec<db_db_equation>(DB_ABS(m.eqs[0]))->count - 1 : 0;
    for (int k = 0; k < 16; ++k) c->pterm_types[k] = k < terms ? 2 : 6;
  }
  primitive_[id] = m.pin ? pin : primitive;
  return id;
}

std::int32_t Builder::expander(const std::string& name, const std::vector<std::int32_t>& factors, int mc,
                               std::int32_t carrier_cell) {
  const std::int32_t t = term(factors);
  const std::int32_t placement = db_malloc_record(DBRT_EXP_PLACEMENT, sizeof(db_bit_address) + 4 * 4);
  rec<db_bit_address>(placement)->count = 4;
  db_tail<std::int32_t>(rec<db_bit_address>(placement))[0] = carrier_cell;
  rec<db_pterm>(t)->exp_id = placement;
  const std::int32_t primitive = top_.gate(DBRT_EXP, {}, name);
  const std::int32_t id = rdf(0);
  db_rdf* c = rec<db_rdf>(id);
  c->more_bits = DB_RDF_EXP;
  c->expander = t;
  c->reg_id = primitive;
  c->mc = mc;
  c->rdf_bits = RDFCOM;
  rec<db_node>(primitive)->rdf_id = id;
  return t;
}

std::int32_t Builder::mux(int type, const std::vector<std::int32_t>& feeds, std::int32_t source_cell) {
  const std::int32_t id =
      db_malloc_record(DBRT_MUX_ELEMENT, static_cast<std::uint32_t>(sizeof(db_mux_element) + 4 * feeds.size()));
  db_mux_element* m = rec<db_mux_element>(id);
  m->info_type = type;
  m->part = parts_.front();
  m->source_rdf = source_cell;
  m->count = static_cast<std::int32_t>(feeds.size());
  for (std::size_t k = 0; k < feeds.size(); ++k) db_tail<std::int32_t>(m)[k] = feeds[k];
  if (source_cell != 0) rec<db_rdf>(source_cell)->mux = id;
  return id;
}

std::int32_t Builder::group(const std::string& name, const std::vector<std::int32_t>& members) {
  return top_.list(DBRT_GROUP, members, name);
}

std::int32_t Builder::machine(const std::string& name, const std::vector<std::int32_t>& bits,
                              const std::vector<std::pair<std::string, std::vector<int>>>& states) {
  const std::int32_t list = top_.list(DBRT_MACHINE_BITS, bits);
  const std::int32_t m = top_.record(DBRT_MACHINE, sizeof(db_machine));
  top_.name(m, name);
  rec<db_machine>(m)->machine_bits = list;
  for (const auto& [state_name, values] : states) {
    const std::int32_t value = top_.list(DBRT_STATE_VALUE, std::vector<std::int32_t>(values.begin(), values.end()));
    const std::int32_t s = top_.record(DBRT_STATE, sizeof(db_state));
    top_.name(s, state_name);
    rec<db_state>(s)->n.machine = m;
    rec<db_state>(s)->state_value = value;
  }
  return m;
}

std::int32_t Builder::primitive_of(std::int32_t cell) const {
  auto it = primitive_.find(cell);
  return it != primitive_.end() ? it->second : 0;
}

namespace {

// A cell of the builder's part named by its primitive (a pin for a pin
// cell, a register or a logic cell otherwise) with its input equations.
std::int32_t lut_cell(Builder& b, const std::string& name, std::uint32_t bits,
                      std::initializer_list<std::pair<int, std::int32_t>> eqs) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  std::int32_t primitive = 0;
  if (bits & RDFPIN) {
    primitive = b.top().pin(DBRT_OUTPUT, name);
    rec<db_rdf>(id)->pin_id = primitive;
  } else {
    primitive = b.top().gate((bits & RDFASY) ? DBRT_DFF : DBRT_MCELL, {}, name);
    rec<db_rdf>(id)->reg_id = primitive;
  }
  rec<db_node>(primitive)->rdf_id = id;
  db_rdf* c = rec<db_rdf>(id);
  c->part = b.part();
  c->pin_next = id;
  c->rdf_bits = bits;
  c->mode_bits = DB_RDF_TURBO_BIT;
  for (const auto& [slot, eq] : eqs) c->input_eqs[slot] = eq;
  if (c->input_eqs[1] == 0) rec<db_rdf>(id)->input_eqs[1] = b.signal(DB_GND_ID);
  return id;
}

}  // namespace

void unplaced_design(const std::string& part, int clocked_io_registers) {
  Builder b(part);
  constexpr std::uint32_t kIoRegister = 0x80000000u;
  const std::int32_t a = b.input("a", 0), c = b.input("c", 0), clk = b.input("clk", 0);
  const std::int32_t x = lut_cell(b, "x", RDFMC | RDFCOM, {{0, b.equation({b.term({a, c}), b.term({-a, -c})})}});
  const std::int32_t q = lut_cell(b, "q", RDFMC | RDFASY, {{0, b.signal(x)}, {2, b.signal(clk)}});
  lut_cell(b, "y", RDFPIN | RDFOUT, {{0, b.signal(q)}, {10, b.signal(DB_VCC_ID)}});
  lut_cell(b, "z", RDFPIN | RDFOUT, {{0, b.signal(-x)}, {10, b.signal(DB_VCC_ID)}});
  for (int k = 0; k < clocked_io_registers; ++k) {
    const std::string n = std::to_string(k);
    const std::int32_t source =
        lut_cell(b, "ck" + n, RDFMC | RDFCOM, {{0, b.equation({b.term({a, k % 2 ? c : -c, x})})}});
    const std::int32_t r = lut_cell(b, "r" + n, kIoRegister | RDFASY, {{0, b.signal(c)}, {2, b.signal(source)}});
    lut_cell(b, "o" + n, RDFPIN | RDFOUT, {{0, b.signal(r)}, {10, b.signal(DB_VCC_ID)}});
  }
}

void standard_fit(const std::string& kind) {
  // Three clocked I/O registers: one more than the parts' peripheral clock lines.
  if (kind == "loom" || kind == "loom_clocks") return unplaced_design("LM0896J84", kind == "loom" ? 0 : 3);
  if (kind == "weave" || kind == "weave_clocks") return unplaced_design("WV1064Q100", kind == "weave" ? 0 : 3);
  struct Layout {
    const char* part;
    int clock_vpin, input_vpin, io_input_mc, second_lab_mc;
  };
  const Layout layout = kind == "ridge"   ? Layout{"RG1032J44", 33, 36, 20, 17}
                        : kind == "slate" ? Layout{"SL2064J68", 65, 68, 20, 17}
                        : kind == "barrow" ? Layout{"BW0610D24", 17, 18, 12, 9}
                                           : throw std::invalid_argument("unknown fit " + kind);
  Builder b(layout.part);
  const std::int32_t clk = b.input("clk", layout.clock_vpin);
  const std::int32_t a = b.input("a", layout.input_vpin);
  const std::int32_t c = b.input("c", layout.io_input_mc, true);
  const std::int32_t clock = b.signal(clk);
  Macrocell q0{"q0", 1, true, true};
  q0.global_clock = true;
  q0.eqs[2] = clock;
  const std::int32_t cq0 = b.macrocell(q0);
  Macrocell q1{"q1", 2, true, true};
  q1.global_clock = true;
  q1.eqs[2] = clock;
  const std::int32_t cq1 = b.macrocell(q1);
  db_rec<db_rdf>(cq0)->input_eqs[0] = b.equation({b.term({-cq0, a}), b.term({cq0, -a})});
  db_rec<db_rdf>(cq1)->input_eqs[0] = b.equation({b.term({cq1, -cq0}), b.term({-cq1, cq0})});
  db_rec<db_rdf>(cq1)->input_eqs[1] = b.signal(DB_GND_ID);
  for (std::int32_t cell : {cq0, cq1})
    for (int k = 0; k < 16; ++k) db_rec<db_rdf>(cell)->pterm_types[k] = k < 2 ? 2 : 6;
  Macrocell y{"y", 3, true, false};
  y.eqs[0] = b.equation({b.term({a, cq0}), b.term({c, -cq1})});
  y.eqs[10] = b.signal(DB_VCC_ID);
  const std::int32_t cy = b.macrocell(y);
  Macrocell z{"z", layout.second_lab_mc, false, false};
  const std::int32_t cz = b.macrocell(z);
  const std::int32_t shared = kind != "barrow" ? b.expander("e", {a, -c}, layout.second_lab_mc, cz) : b.term({a, -c});
  db_rec<db_rdf>(cz)->input_eqs[0] = b.equation({b.term({shared, cq1}), b.term({-a, cq0})});
  for (int k = 0; k < 16; ++k) db_rec<db_rdf>(cz)->pterm_types[k] = k < 2 ? 2 : 6;
  Macrocell w{"w", layout.second_lab_mc + 1, true, false};
  w.eqs[0] = b.equation({b.term({cz})});
  const std::int32_t cw = b.macrocell(w);
  if (kind == "slate") {
    // Fan-outs: every cell drives one element whose interconnect inputs
    // (PIA elements) are its loads.
    const std::vector<std::pair<std::int32_t, int>> loads = {
        {clk, 0}, {a, 3}, {c, 2}, {cq0, 4}, {cq1, 3}, {cy, 0}, {cz, 1}, {cw, 0}};
    for (const auto& [cell, count] : loads) {
      std::vector<std::int32_t> pias;
      for (int k = 0; k < count; ++k) pias.push_back(b.mux(4, {}));
      b.mux(1, pias, cell);
    }
  }
  b.group("q[1..0]", {b.primitive_of(cq1), b.primitive_of(cq0)});
  b.machine("m", {db_rec<db_rdf>(cq1)->reg_id, db_rec<db_rdf>(cq0)->reg_id},
            {{"s0", {-1, -1}}, {"s1", {1, 9}}});
}

}  // namespace qls_fit
