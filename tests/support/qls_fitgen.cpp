/*
 * Writes small whole designs, placed or unplaced, straight into the current compiler database.
 * Builder allocates records and returns their ids, which later calls take as factors, terms, feeds
 * or members; a negative id in a term is the complement of that signal. A record has to exist
 * before another can name it, so links that run backwards, such as a register's feedback, are
 * patched in afterwards. Pointers from rec are looked up again after an allocation instead of
 * being kept across it. The design functions at the end combine these calls and leave their result
 * in the database.
 */
#include "qls_fitgen.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "genlib/ge_ddf.h"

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
  // Both names are cut to their field's size less one; the last byte of each field is not written
  // here.
  std::strncpy(rec<db_part>(p)->part_name, part_name.c_str(), sizeof(db_part::part_name) - 1);
  std::strncpy(rec<db_part>(p)->pof, chip.c_str(), sizeof(db_part::pof) - 1);
  parts_.push_back(p);
  return p;
}

std::int32_t Builder::rdf(std::int32_t part) {
  const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  db_rdf* c = rec<db_rdf>(id);
  // Part 0 stands for the first part added, the one the constructor makes.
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
  // An I/O input takes the macrocell with the number of its virtual pin, so c of the ridge layout
  // sits at macrocell 20; for other inputs 0 means no macrocell.
  c->mc = io ? vpin : 0;
  c->pin_id = pin;
  rec<db_node>(pin)->rdf_id = id;
  primitive_[id] = pin;
  inputs_.push_back(id);
  return id;
}

// The AND of its signed factors. count is one more than the number of factors, and the extra entry
// is allocated but not written: term({a, -c}) has count 3, with a and -c in entries 0 and 1.
std::int32_t Builder::term(const std::vector<std::int32_t>& factors) {
  const std::int32_t id =
      db_malloc_record(DBRT_PTERM, static_cast<std::uint32_t>(sizeof(db_pterm) + 4 * (factors.size() + 1)));
  rec<db_pterm>(id)->count = static_cast<std::int32_t>(factors.size() + 1);
  rec<db_pterm>(id)->index = -1;
  for (std::size_t k = 0; k < factors.size(); ++k) db_tail<std::int32_t>(rec<db_pterm>(id))[k] = factors[k];
  return id;
}

// The OR of its terms, with the same count rule as term: two product terms give count 3. macrocell
// relies on this when it takes count - 1 as the number of terms.
std::int32_t Builder::equation(const std::vector<std::int32_t>& terms, std::int32_t source) {
  const std::int32_t id =
      db_malloc_record(DBRT_DB_EQUATION, static_cast<std::uint32_t>(sizeof(db_db_equation) + 4 * (terms.size() + 1)));
  rec<db_db_equation>(id)->count = static_cast<std::int32_t>(terms.size() + 1);
  rec<db_db_equation>(id)->src1 = source;
  for (std::size_t k = 0; k < terms.size(); ++k) db_tail<std::int32_t>(rec<db_db_equation>(id))[k] = terms[k];
  return id;
}

// Makes the netlist primitive first, then the pin it drives, then fills the cell that ties both
// together. The plain name goes to what is visible outside: with a pin, the pin is \"q0\" and its
// register \"q0_reg\"; without one, the primitive itself has the name. Both nodes point back to
// the same cell through rdf_id.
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
  // Only empty slots get a constant, so an equation given by the caller stays. The right side of
  // an assignment is evaluated first, so the record is looked up after the new equation has been
  // allocated.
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
    // Without given types, one entry per product term of the data equation becomes 2 and the rest
    // 6: an equation of two terms has count 3, so entries 0 and 1 are 2. With no data equation yet
    // all sixteen are 6, and a caller that sets the equation later has to write the types again.
    const int terms = m.eqs[0] != 0 ? rec<db_db_equation>(DB_ABS(m.eqs[0]))->count - 1 : 0;
    for (int k = 0; k < 16; ++k) c->pterm_types[k] = k < terms ? 2 : 6;
  }
  // The pin wins over the register or logic cell, so primitive_of gives the outside view of a pin
  // cell; its inner primitive is still found in reg_id.
  primitive_[id] = m.pin ? pin : primitive;
  return id;
}

// Returns the id of the product term, not of the expander's cell, so that the result can stand as
// a factor in another cell's term. The carrier cell is named in the placement record and must
// therefore exist before this call.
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

// Feeds are the elements this one drives, so a route is built from its destination back to its
// source. With a source cell, the cell's mux is set to this element; a second call for the same
// cell would replace that link. Row, column and index are left for element to set.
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

// The bit list is made before the machine that names it, and each state's value list before its
// state. Every state points back to the machine, and its values stand in the order of the caller's
// vector.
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

// Gives 0 for a cell that was never entered in the map; only input and macrocell enter theirs, so
// cells from expander or lut_cell are not found.
std::int32_t Builder::primitive_of(std::int32_t cell) const {
  auto it = primitive_.find(cell);
  return it != primitive_.end() ? it->second : 0;
}

namespace {

// A cell of the builder's part named by its primitive (a pin for a pin
// cell, a register or a logic cell otherwise) with its input equations.
std::int32_t lut_cell(Builder& b, const std::string& name, std::uint32_t bits,
                      std::initializer_list<std::pair<int, std::int32_t>> eqs) {
  // The bits choose the primitive: a pin cell gets an output pin in pin_id, a cell with RDFASY a
  // register in reg_id, and another a logic cell in reg_id. The equations are ids made before the
  // call, keyed by slot: 0 data, 2 clock, 3 clear, 4 preset, 10 output enable. Slot 1 becomes GND
  // if the caller leaves it out.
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

// A small design with no places, its inputs on virtual pin 0: x is a XNOR c, q registers x, y
// passes q and z the complement of x. The optional registers are added on top of this core.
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
    // Each register gets a clock cell of its own, so the number of distinct clock sources equals
    // the number of registers even where the logic repeats: ck0 and ck2 both compute a AND NOT c
    // AND x, ck1 takes c uncomplemented.
    const std::int32_t source =
        lut_cell(b, "ck" + n, RDFMC | RDFCOM, {{0, b.equation({b.term({a, k % 2 ? c : -c, x})})}});
    const std::int32_t r = lut_cell(b, "r" + n, kIoRegister | RDFASY, {{0, b.signal(c)}, {2, b.signal(source)}});
    lut_cell(b, "o" + n, RDFPIN | RDFOUT, {{0, b.signal(r)}, {10, b.signal(DB_VCC_ID)}});
  }
}

void generated_design(const std::string& part, int cells, unsigned seed, bool scattered, int inputs) {
  Builder b(part);
  // The design depends on the arguments alone, since all choices come from this unsigned, wrapping
  // sequence. One draw more or less, or a changed order of draws, changes everything generated
  // after it. draw returns 0 to bound - 1 from the upper bits and needs a bound above 0.
  std::uint32_t state = seed * 2654435761u + 1;
  auto draw = [&state](int bound) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(bound));
  };
  std::vector<std::int32_t> sources;
  for (int k = 0; k < std::max(1, inputs); ++k)
    sources.push_back(b.input(k < 8 ? std::string(1, static_cast<char>('a' + k)) : "i" + std::to_string(k), 0));
  const std::int32_t clocks[2] = {b.input("clk0", 0), b.input("clk1", 0)};
  std::vector<std::int32_t> logic;
  std::int32_t chain_prev = 0;
  int chain_left = 0;
  // Blocks of eight cells, each reading two of the inputs and now and then the
  // block before it: the locality that rows of few row lines need.
  for (int n = 0; n < cells; ++n) {
    const std::string name = "n" + std::to_string(n);
    // Block numbers pick the inputs modulo eight: block 0 reads inputs 0 and 1, block 7 reads
    // inputs 7 and 0.
    const int block = n / 8, first = block * 8;
    std::vector<std::int32_t> local{sources[static_cast<std::size_t>(block % 8)],
                                    sources[static_cast<std::size_t>((block + 1) % 8)]};
    // Up to four earlier cells of the same block: cell 13 may read 9 to 12, while cell 8, the
    // first of block 1, has none. Only cells already made are offered, so the logic has no loops.
    for (int k = std::max(first, n - 4); k < n; ++k) local.push_back(logic[static_cast<std::size_t>(k)]);
    // About one time in six, the last cell of the block before is offered too, for cell 13 this is
    // cell 7. Block 0 makes no draw here.
    if (first > 0 && draw(6) == 0) local.push_back(logic[static_cast<std::size_t>(first - 1)]);
    if (scattered) {
      // Scattered designs give up the locality: every input and every earlier cell may be read.
      local.assign(sources.begin(), sources.end());
      local.insert(local.end(), logic.begin(), logic.end());
    }
    std::vector<std::int32_t> factors;
    const int fanin = 2 + draw(3);
    for (int f = 0; f < fanin; ++f) {
      const std::int32_t s = local[static_cast<std::size_t>(draw(static_cast<int>(local.size())))];
      // A signal already in the term, in either polarity, is skipped, so the term never holds a
      // signal together with its complement. A term may end up with fewer factors than fanin, but
      // not empty, as the first draw is always taken.
      if (std::find(factors.begin(), factors.end(), s) == factors.end() &&
          std::find(factors.begin(), factors.end(), -s) == factors.end())
        factors.push_back(draw(2) ? s : -s);
    }
    // Every third cell is a register, on clk0 unless n % 7 is 5: cells 2, 8 and 11 use clk0, cells
    // 5 and 26 use clk1.
    const bool reg = n % 3 == 2;
    const std::int32_t id =
        reg ? lut_cell(b, name, RDFMC | RDFASY, {{0, b.equation({b.term(factors)})}, {2, b.signal(clocks[n % 7 == 5])}})
            : lut_cell(b, name, RDFMC | RDFCOM, {{0, b.equation({b.term(factors)})}});
    // Chains start at cells 10, 35, 60 and so on and run over 3 to 5 consecutive cells. The test n
    // + 5 < cells keeps the longest one inside the design: with 15 cells none starts at 10, with
    // 16 cells one does.
    if (chain_left == 0 && n % 25 == 10 && n + 5 < cells) {
      chain_left = 3 + draw(3);
      chain_prev = 0;
    }
    if (chain_left > 0) {
      // Each link is written on both sides. The first member has no lender and the last no
      // borrower, which the clique code below uses to tell chain cells from others.
      if (chain_prev != 0) {
        rec<db_rdf>(id)->lender = chain_prev;
        rec<db_rdf>(chain_prev)->borrower = id;
      }
      chain_prev = id;
      --chain_left;
    }
    logic.push_back(id);
  }
  // User cliques of three cells outside the chains.
  for (std::size_t k = 20; k + 3 < logic.size(); k += 40) {
    // Candidates are cells 20 to 22, 60 to 62, 100 to 102 and so on. In a design of 100 cells, 60
    // to 62 all lie in the chain that starts at 60, so that clique is dropped; fewer than two free
    // cells make none.
    std::vector<std::int32_t> members;
    for (std::size_t m = k; m < k + 3; ++m)
      if (rec<db_rdf>(logic[m])->lender == 0 && rec<db_rdf>(logic[m])->borrower == 0) members.push_back(logic[m]);
    if (members.size() < 2) continue;
    const std::int32_t q =
        db_malloc_record(DBRT_CLIQUE, static_cast<std::uint32_t>(sizeof(db_clique) + 4 * (members.size() + 1)));
    // cnt is the plain number of members here, without the extra one that term and equation count,
    // though the record has room for one more entry.
    rec<db_clique>(q)->cnt = static_cast<std::int32_t>(members.size());
    rec<db_clique>(q)->part = b.part();
    for (std::size_t m = 0; m < members.size(); ++m) {
      db_tail<std::int32_t>(rec<db_clique>(q))[m] = members[m];
      rec<db_rdf>(members[m])->clique = q;
    }
  }
  // On Weave parts two memory cells of 256 words (one block each) sharing
  // their address inputs, each written from a logic cell and feeding one.
  if (part.rfind("WV", 0) == 0 && logic.size() >= 8) {
    for (int k = 0; k < 2; ++k) {
      const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
      const std::int32_t reg = b.top().gate(DBRT_MCELL, {}, "mem" + std::to_string(k));
      rec<db_node>(reg)->rdf_id = id;
      const std::int32_t slice = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
      rec<db_ram_slice>(slice)->address_width = 8;
      const std::int32_t ram = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
      rec<db_rdf_ram>(ram)->ram_slice_id = slice;
      for (int a = 0; a < 8; ++a) rec<db_rdf_ram>(ram)->source_eqs[a] = b.signal(sources[static_cast<std::size_t>(a)]);
      rec<db_rdf_ram>(ram)->source_eqs[8] = b.signal(logic[static_cast<std::size_t>(k)]);
      db_rdf* c = rec<db_rdf>(id);
      c->part = b.part();
      c->pin_next = id;
      c->rdf_bits = RDFMC;
      c->reg_id = reg;
      c->ram_rdf = ram;
      // The last two cells are the readers: their data equation is replaced by the memory cell's
      // output, while a register among them keeps its clock. With at least eight logic cells, the
      // cells written from (0 and 1) and the readers never coincide.
      const std::int32_t reader = logic[logic.size() - 1 - static_cast<std::size_t>(k)];
      rec<db_rdf>(reader)->input_eqs[0] = b.equation({b.term({id})});
    }
  }
  // Up to eight outputs walk back from the last cell in steps of three, and the modulo wraps them
  // into range: with ten cells they read 9, 6, 3, 0, 7, 4, 1 and 8.
  for (int k = 0; k < 8 && k < static_cast<int>(logic.size()); ++k)
    lut_cell(b, "o" + std::to_string(k), RDFPIN | RDFOUT,
             {{0, b.signal(logic[logic.size() - 1 - static_cast<std::size_t>(k) * 3 % logic.size()])},
              {10, b.signal(DB_VCC_ID)}});
}


namespace {

// A routing element at a row, column and index.
std::int32_t element(Builder& b, int type, int row, int column, int index, const std::vector<std::int32_t>& feeds,
                     std::int32_t source_cell = 0) {
  // mux makes the element and its links; only the position is added here. A coordinate that does
  // not apply is -1, as the column of a row line.
  const std::int32_t id = b.mux(type, feeds, source_cell);
  db_mux_element* m = rec<db_mux_element>(id);
  m->info_row = row;
  m->info_column = column;
  m->info_index = index;
  return id;
}

// The first virtual pins of the part that are row pins of row 0, by side.
std::vector<int> row_zero_pins(const std::string& part, int count) {
  // Reads the pins from the device data instead of fixing their numbers. Virtual pins count from
  // 1, and the list is shorter than count if the device has too few such pins; the caller's
  // pins.at then throws.
  ddf device{};
  ge_open_ddf(&device, part.c_str());
  std::vector<int> pins;
  for (int v = 1; v <= device.hdr.VPNum && static_cast<int>(pins.size()) < count; ++v)
    if (device.vp[v].row == 0 && device.vp[v].col == -1) pins.push_back(v);
  ge_close_ddf(&device);
  return pins;
}

// A memory of `words` words of `width` bits, one slice per bit, each slice a
// memory cell of block row 0 (its RAMBIT element) whose data and address
// inputs read a and whose write enable reads c; contents one byte a word
// (none when empty).
void weave_memory(Builder& b, std::int32_t a, std::int32_t c, int words, int width,
                  std::int32_t net_id, const std::vector<std::uint8_t>& content, int* bit_index) {
  // One slice is made per data bit, and count is width + 1 as in the other lists. The address
  // width is fixed at 4, which matches the 16 words the callers ask for.
  const std::int32_t ram = db_malloc_record(DBRT_RAM, static_cast<std::uint32_t>(sizeof(db_ram) + 4 * (width + 1)));
  rec<db_ram>(ram)->n.net_id = net_id;
  rec<db_ram>(ram)->num_words = words;
  rec<db_ram>(ram)->data_width = width;
  rec<db_ram>(ram)->address_width = 4;
  rec<db_ram>(ram)->slices_per_bit = 1;
  rec<db_ram>(ram)->count = width + 1;
  // Empty contents leave both initial_content and its flag unset, which keeps a memory without
  // contents distinct from one filled with zeros.
  if (!content.empty()) {
    const std::int32_t bytes =
        db_malloc_record(DBRT_RAM_CONTENT, static_cast<std::uint32_t>(sizeof(db_symbols) + content.size()));
    rec<db_symbols>(bytes)->length = static_cast<std::int32_t>(content.size());
    std::memcpy(db_tail<std::uint8_t>(rec<db_symbols>(bytes)), content.data(), content.size());
    rec<db_ram>(ram)->initial_content = bytes;
    rec<db_ram>(ram)->ram_bits |= 0x4;
  }
  // Every bit gets a chain of records: the slice points to the memory, the RDF_RAM record to the
  // slice, and the cell to the RDF_RAM record. The element of the cell takes the next index.
  for (int bit = 0; bit < width; ++bit) {
    const std::int32_t slice = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
    rec<db_ram_slice>(slice)->parent = ram;
    rec<db_ram_slice>(slice)->first_address = 0;
    rec<db_ram_slice>(slice)->last_address = words - 1;
    rec<db_ram_slice>(slice)->address_width = 4;
    rec<db_ram_slice>(slice)->bit_number = bit;
    db_tail<std::int32_t>(rec<db_ram>(ram))[bit] = slice;
    const std::int32_t eab = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
    rec<db_rdf_ram>(eab)->ram_slice_id = slice;
    const std::int32_t data = b.signal(a);
    rec<db_rdf_ram>(eab)->source_eqs[0] = data;
    rec<db_rdf_ram>(eab)->source_eqs[3] = b.signal(c);
    rec<db_rdf_ram>(eab)->source_eqs[4] = b.signal(DB_VCC_ID);
    for (int k = 0; k < 4; ++k) rec<db_rdf_ram>(eab)->source_eqs[6 + k] = b.signal(a);
    const std::int32_t cell = lut_cell(b, "mem" + std::to_string(net_id) + "_" + std::to_string(bit), RDFMC | 0x8000u, {});
    rec<db_rdf>(cell)->ram_rdf = eab;
    element(b, 3, 0, -1, (*bit_index)++, {}, cell);
  }
}

// Four memories of block row 0 on WV1064, one of each contents kind: none,
// all zeros, all ones, and mixed (a two-bit memory).
void weave_memories(Builder& b, std::int32_t a, std::int32_t c) {
  // One counter runs through all the calls, so the five slices of the four memories get the
  // indexes 0 to 4 without a clash.
  int bit = 0;
  weave_memory(b, a, c, 16, 1, 101, {}, &bit);
  weave_memory(b, a, c, 16, 1, 102, std::vector<std::uint8_t>(16, 0x00), &bit);
  weave_memory(b, a, c, 16, 1, 103, std::vector<std::uint8_t>(16, 0x01), &bit);
  std::vector<std::uint8_t> mixed(16);
  // The words run 0, 1, 2, 3 and repeat, so each of the two bit slices holds both zeros and ones.
  for (int w = 0; w < 16; ++w) mixed[static_cast<std::size_t>(w)] = static_cast<std::uint8_t>(w % 4);
  weave_memory(b, a, c, 16, 2, 104, mixed, &bit);
}

// The design placed on a Loom, Basalt or Weave part: x (a XNOR c) in LAB 0 and
// the register q (x, global clock) in LAB 1 of row 0; a and c enter at
// row-0 pins, y (q) and z (not x) leave at row-0 pins; every connection
// runs over a row line of row 0: pin -> HIO -> GH -> PIA, cell -> MCELL ->
// GH -> PIA or HIO.
// `no_clear` is the clear of a register without one: a look-up-table cell
// takes its clear as written (VCC), a Basalt macrocell inverts it (GND).
void row_column_placed(const std::string& part, int cells_per_lab, std::int32_t no_clear) {
  Builder b(part);
  // Taken in the order a, c, y, z, the order that the indexes 0 to 3 of the type 6 elements below
  // follow as well.
  const std::vector<int> pins = row_zero_pins(part, 4);
  const std::int32_t a = b.input("a", pins.at(0), true), c = b.input("c", pins.at(1), true);
  const std::int32_t clk = b.input("clk", 1);
  const std::int32_t x = lut_cell(b, "x", RDFMC | RDFCOM, {{0, b.equation({b.term({a, c}), b.term({-a, -c})})}});
  const std::int32_t q = lut_cell(b, "q", RDFMC | RDFASY | RDFSYN,
                                  {{0, b.signal(x)}, {2, b.signal(clk)}, {3, b.signal(no_clear)}, {4, b.signal(DB_VCC_ID)}});
  const std::int32_t y = lut_cell(b, "y", RDFPIN | RDFOUT, {{0, b.signal(q)}, {10, b.signal(DB_VCC_ID)}});
  const std::int32_t z = lut_cell(b, "z", RDFPIN | RDFOUT, {{0, b.signal(-x)}, {10, b.signal(DB_VCC_ID)}});
  struct placed {
    std::int32_t cell;
    int mc, lab;
  };
  // Macrocells are numbered from 1 across the LABs, so q at cells_per_lab + 1 is the first cell of
  // LAB 1: 9 with eight cells a LAB, 17 with sixteen. In row 0 the column equals the LAB number.
  for (const placed& p : {placed{x, 1, 0}, placed{q, cells_per_lab + 1, 1}}) {
    rec<db_rdf>(p.cell)->mc = p.mc;
    rec<db_rdf>(p.cell)->lab = p.lab;
    rec<db_rdf>(p.cell)->row = 0;
    rec<db_rdf>(p.cell)->column = p.lab;
  }
  if (part.rfind("BS", 0) == 0)  // Basalt cells are macrocells: two product terms of x, one of q
    for (std::int32_t cell : {x, q})
      for (int k = 0; k < 16; ++k) rec<db_rdf>(cell)->pterm_types[k] = k < 2 ? 2 : 6;
  // The cells' inputs and tables: x is a XNOR c over positions 0 and 1, q's
  // data is x at position 0.  An unused position reads high, so each table
  // repeats its entries over the unused positions, as synthesis writes them.
  rec<db_rdf>(x)->lut_inputs[0] = a;
  rec<db_rdf>(x)->lut_inputs[1] = c;
  // Position 0 is the lowest bit of the table index. Over a and c the entries 0 and 3 are 1, which
  // is binary 1001 or 9, and repeating it over the two unused positions gives 0x9999. For q, the
  // entries with position 0 high give 0xAAAA.
  rec<db_rdf>(x)->lut_mask = 0x9999;
  rec<db_rdf>(q)->lut_inputs[0] = x;
  rec<db_rdf>(q)->lut_mask = 0xAAAA;
  // The output cells pass position 3 through, as the fitter sets them on
  // look-up-table parts: y passes q, z the complement of x.
  rec<db_rdf>(y)->lut_inputs[3] = q;
  // Position 3 is high in entries 8 to 15, so 0xFF00 passes it on and 0x00FF inverts it.
  rec<db_rdf>(y)->lut_mask = 0xFF00;
  rec<db_rdf>(z)->lut_inputs[3] = x;
  rec<db_rdf>(z)->lut_mask = 0x00FF;
  rec<db_rdf>(y)->pin = pins.at(2);
  rec<db_rdf>(z)->pin = pins.at(3);
  // The destinations come first, because each later element names the ones it feeds. For x the
  // route ends up as cell element, row line gh_x, then pia_q for the register and hio_z for the
  // output pin.
  const std::int32_t pia_x = element(b, 4, 0, 0, 0, {}), pia_q = element(b, 4, 0, 1, 0, {});
  const std::int32_t hio_y = element(b, 6, 0, -1, 2, {}, y), hio_z = element(b, 6, 0, -1, 3, {}, z);
  // On Weave the inputs' row lines also feed the row's memory input multiplexer.
  const bool weave = part.rfind("WV", 0) == 0;
  const std::int32_t ram_pia = weave ? element(b, 5, 0, -1, 0, {}) : 0;
  const std::vector<std::int32_t> input_feeds = weave ? std::vector<std::int32_t>{pia_x, ram_pia} : std::vector<std::int32_t>{pia_x};
  const std::int32_t gh_a = element(b, 8, 0, -1, 0, input_feeds), gh_c = element(b, 8, 0, -1, 1, input_feeds);
  const std::int32_t gh_x = element(b, 8, 0, -1, 2, {pia_q, hio_z}), gh_q = element(b, 8, 0, -1, 3, {hio_y});
  element(b, 6, 0, -1, 0, {gh_a}, a);
  element(b, 6, 0, -1, 1, {gh_c}, c);
  if (weave) {
    // Weave: cells reach their row lines through their swap multiplexers,
    // and the global clock enters over its dedicated-clock row line.
    element(b, 1, 0, 0, 0, {element(b, 2, 0, 0, 0, {gh_x})}, x);
    element(b, 1, 0, 1, 0, {element(b, 2, 0, 1, 0, {gh_q})}, q);
    element(b, 19, -1, -1, 0, {element(b, 10, 0, -1, 0, {pia_q})}, clk);
    weave_memories(b, a, c);
    // Returns here because x and q already have their cell elements; the lines below would add a
    // second one for each and redirect the cells' mux to it.
    return;
  }
  element(b, 1, 0, 0, 0, {gh_x}, x);
  element(b, 1, 0, 1, 0, {gh_q}, q);
}

}  // namespace

// Each kind names one design, and the placed and unplaced row/column kinds return at once. The
// rest share one placed product-term design that differs only in its layout numbers; a kind not
// listed throws before a Builder exists.
void standard_fit(const std::string& kind) {
  if (kind == "loom_placed") return row_column_placed("LM0896J84", 8, DB_VCC_ID);
  if (kind == "basalt_placed") return row_column_placed("BS1064J44", 16, DB_GND_ID);
  if (kind == "weave_placed") return row_column_placed("WV1064Q100", 8, DB_VCC_ID);
  // Three clocked I/O registers: one more than the parts' peripheral clock lines.
  if (kind == "loom" || kind == "loom_clocks") return unplaced_design("LM0896J84", kind == "loom" ? 0 : 3);
  if (kind == "weave" || kind == "weave_clocks") return unplaced_design("WV1064Q100", kind == "weave" ? 0 : 3);
  struct Layout {
    const char* part;
    int clock_vpin, input_vpin, io_input_mc, second_lab_mc;
  };
  // The macrocells 1 to 3 lie in the first LAB, and second_lab_mc is the first one of the second:
  // 17 after a LAB of sixteen, 9 after one of eight.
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
  // Set only now because the registers feed back on themselves and need their own ids. q0 takes q0
  // XOR a and q1 takes q1 XOR q0, so with a high, q1 and q0 count 00, 01, 10, 11 and start again.
  db_rec<db_rdf>(cq0)->input_eqs[0] = b.equation({b.term({-cq0, a}), b.term({cq0, -a})});
  db_rec<db_rdf>(cq1)->input_eqs[0] = b.equation({b.term({cq1, -cq0}), b.term({-cq1, cq0})});
  db_rec<db_rdf>(cq1)->input_eqs[1] = b.signal(DB_GND_ID);
  // macrocell saw no data equation for these cells and marked all sixteen entries 6; the first two
  // are set to 2 now that each has two product terms.
  for (std::int32_t cell : {cq0, cq1})
    for (int k = 0; k < 16; ++k) db_rec<db_rdf>(cell)->pterm_types[k] = k < 2 ? 2 : 6;
  Macrocell y{"y", 3, true, false};
  y.eqs[0] = b.equation({b.term({a, cq0}), b.term({c, -cq1})});
  y.eqs[10] = b.signal(DB_VCC_ID);
  const std::int32_t cy = b.macrocell(y);
  Macrocell z{"z", layout.second_lab_mc, false, false};
  const std::int32_t cz = b.macrocell(z);
  // z is made first because the expander names it as carrier, and z's equation comes last because
  // it uses the expander. On barrow a plain term takes the expander's place; either way shared is
  // a term id that serves as a factor.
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
      // A cell with no loads still gets its driving element, with an empty feed list, so every
      // cell in the table has its mux set.
      std::vector<std::int32_t> pias;
      for (int k = 0; k < count; ++k) pias.push_back(b.mux(4, {}));
      b.mux(1, pias, cell);
    }
  }
  // The group lists the output pins, which primitive_of returns for pin cells, while the machine
  // below takes the registers behind them from reg_id. Both put q1 before q0.
  b.group("q[1..0]", {b.primitive_of(cq1), b.primitive_of(cq0)});
  b.machine("m", {db_rec<db_rdf>(cq1)->reg_id, db_rec<db_rdf>(cq0)->reg_id},
            {{"s0", {-1, -1}}, {"s1", {1, 9}}});
}

}  // namespace qls_fit
