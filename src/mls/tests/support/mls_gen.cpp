// Generated circuits (see mls_gen.h).

#include "mls_gen.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include "database/db.h"

namespace mls_gen {

// The table holds an empty string at offset 0 and the name at offset 1, which is why 1 comes back
// as the symbol. The length counts both zero bytes: "ab" is stored as 0, a, b, 0 with length 4.
// Calling it again for the same id points the record at a new table.
std::uint32_t add_string(std::int32_t id, const std::string& text) {
  const std::int32_t table =
      db_malloc_record(DBRT_SYMBOLS, static_cast<std::uint32_t>(sizeof(db_symbols) + text.size() + 2));
  db_rec<db_symbols>(table)->length = static_cast<std::int32_t>(text.size() + 2);
  char* bytes = db_tail<char>(db_rec<db_symbols>(table));
  bytes[0] = '\0';
  // Copies the terminating zero along with the text, filling the last of the two extra bytes.
  std::memcpy(bytes + 1, text.c_str(), text.size() + 1);
  db_ptr(id)->symbol_table = table;
  return 1;
}

namespace {

int record_type(Circuit::Op op) {
  switch (op) {
    case Circuit::Op::kAnd:
      return DBRT_AND2;
    case Circuit::Op::kOr:
      return DBRT_OR2;
    case Circuit::Op::kXor:
      return DBRT_XOR;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return DBRT_AND2;
}

}  // namespace

// The right side of an assignment is evaluated first, so the allocation in add_string is over
// before the pointer to the node is taken.
void set_name(std::int32_t id, const std::string& name) { db_rec<db_node>(id)->symbol = add_string(id, name); }

// A source of 0 means the pin has no driver and leaves slot 0 as allocated. A negative source is
// stored with its sign, which marks the driver as inverted.
std::int32_t make_named_pin(std::int32_t type, std::int32_t source, const std::string& name) {
  const std::int32_t id = db_malloc_record(type, sizeof(db_pin));
  if (source != 0) *db_source(db_ptr(id), 0) = source;
  set_name(id, name);
  return id;
}

std::int32_t make_record(int type, const std::vector<std::int32_t>& sources) {
  const auto size = static_cast<std::uint32_t>(db_record_info_array[type].size);
  // Each source id takes four bytes after the fixed offset, so six sources need DB_SOURCE_OFFSET +
  // 24. The record gets the larger of this and the size listed for its type, so that writing the
  // sources stays inside it.
  const auto needed = static_cast<std::uint32_t>(DB_SOURCE_OFFSET + 4 * sources.size());
  const std::int32_t id = db_malloc_record(type, size > needed ? size : needed);
  for (std::size_t k = 0; k < sources.size(); ++k) *db_source(db_ptr(id), static_cast<int>(k)) = sources[k];
  return id;
}

// --- The builder ------------------------------------------------------------------------------------

Signal Circuit::input(const std::string& name) {
  const std::int32_t id = make_named_pin(DBRT_INPUT, 0, name);
  inputs_.push_back({id, name});
  return id;
}

// A signal is a record id, negated when it is read inverted, so an inversion costs no gate. The
// gate goes both into the database and into gate_list_, from which blif() and tdf() print; the two
// must stay in step.
Signal Circuit::gate(Op op, Signal a, Signal b) {
  const std::int32_t id = make_record(record_type(op), {a, b});
  gate_list_.push_back({op, a, b, id});
  ++gates_;
  return id;
}

Signal Circuit::reg(Signal d, Signal clk, Signal clrn, Signal prn, Signal ena) {
  // The slot order is fixed: data in 0, nothing in 1, then clock, clear, preset and enable.
  // set_data() relies on the data being in slot 0. A control passed as 0 is unconnected.
  const std::int32_t id = make_record(DBRT_DFFE, {d, 0, clk, clrn, prn, ena});
  registers_.push_back({d, clk, clrn, prn, ena, id});
  return id;
}

// Takes the positive id that reg() returned. It lets a register be made before the logic that
// feeds it, which feedback needs.
void Circuit::set_data(Signal reg, Signal d) {
  *db_source(db_ptr(reg), 0) = d;
  // The builder's own copy has to follow the record, or the printed texts would describe the old
  // data input.
  for (Register& r : registers_)
    if (r.q == reg) r.d = d;
}

void Circuit::output(Signal s, const std::string& name) {
  make_named_pin(DBRT_OUTPUT, s, name);
  outputs_.push_back({s, name});
}

// Drops the sign, so callers add their own mark for an inversion. An input gives its own name, and
// any other id such as 57 gives "n57".
std::string Circuit::name_of(Signal s) const {
  const std::int32_t id = s < 0 ? -s : s;
  for (const auto& [in, name] : inputs_)
    if (in == id) return name;
  return "n" + std::to_string(id);
}

std::string Circuit::blif(const std::string& model) const {
  std::ostringstream out;
  out << ".model " << model << "\n.inputs";
  for (const auto& [id, name] : inputs_) out << " " << name;
  out << "\n.outputs";
  for (const auto& [s, name] : outputs_) out << " " << name;
  out << "\n";
  // A signal used inverted: its complement as a node of its own.
  auto literal = [&](Signal s) { return name_of(s) + (s < 0 ? "_n" : ""); };
  // Holds the positive ids of the signals read inverted somewhere. Sorting and removing duplicates
  // below leaves one inverter per signal, as a net may be defined only once.
  std::vector<Signal> inverted;
  auto use = [&](Signal s) {
    if (s < 0) inverted.push_back(-s);
  };
  for (const Gate& g : gate_list_) {
    use(g.a);
    use(g.b);
  }
  for (const Register& r : registers_)
    for (Signal s : {r.d, r.clrn, r.prn, r.ena}) use(s);
  for (const auto& [s, name] : outputs_) use(s);
  std::sort(inverted.begin(), inverted.end());
  inverted.erase(std::unique(inverted.begin(), inverted.end()), inverted.end());
  for (Signal s : inverted) out << ".names " << name_of(s) << " " << name_of(s) << "_n\n0 1\n";
  for (const Gate& g : gate_list_) {
    out << ".names " << literal(g.a) << " " << literal(g.b) << " " << name_of(g.out) << "\n";
    switch (g.op) {
      case Op::kAnd:
        out << "11 1\n";
        break;
      case Op::kOr:
        out << "1- 1\n-1 1\n";
        break;
      case Op::kXor:
        out << "10 1\n01 1\n";
        break;
    }
  }
  for (const Register& r : registers_) {
    // next = !clrn ? 0 : !prn ? 1 : ena ? d : q.
    const std::string q = name_of(r.q), next = q + "_next";
    // The table's columns are d, q, clrn, prn and ena. An unconnected control reads the constant
    // vcc and so is inactive.
    out << ".names " << literal(r.d) << " " << q;
    out << " " << (r.clrn != 0 ? literal(r.clrn) : std::string("vcc"));
    out << " " << (r.prn != 0 ? literal(r.prn) : std::string("vcc"));
    out << " " << (r.ena != 0 ? literal(r.ena) : std::string("vcc"));
    // Row 1 loads d = 1 while enabled, row 2 holds q = 1 while ena is 0, and row 3 gives 1 when
    // prn is 0. Each row asks for clrn = 1, so clear wins over preset: clrn = 0 with prn = 0
    // matches no row and gives 0.
    out << " " << next << "\n1-111 1\n-1110 1\n--10- 1\n";
    // A BLIF latch has no clear or preset pins, so in this text both act through the next state at
    // the rising edge. The register starts at 0.
    out << ".latch " << next << " " << q << " re " << name_of(r.clk) << " 0\n";
  }
  out << ".names vcc\n1\n";
  // An output named like the signal it shows needs no buffer, which would define the net from
  // itself.
  for (const auto& [s, name] : outputs_)
    if (name_of(s) != name) out << ".names " << literal(s) << " " << name << "\n1 1\n";
  out << ".end\n";
  return out.str();
}

std::string Circuit::tdf() const {
  auto signal = [&](Signal s) {
    const std::int32_t id = s < 0 ? -s : s;
    std::string text;
    // The constant is in none of the builder's lists, so it is recognised before a name is made
    // for it.
    if (id == DB_VCC_ID)
      text = "VCC";
    else {
      // A register is declared as an instance, so its output is read through the .q port; inputs
      // and gates are plain names.
      text = name_of(id);
      for (const Register& r : registers_)
        if (r.q == id) text += ".q";
    }
    if (s < 0) text.insert(text.begin(), '!');
    return text;
  };
  std::ostringstream out;
  out << "SUBDESIGN top\n(\n";
  for (std::size_t k = 0; k < inputs_.size(); ++k) out << (k == 0 ? "  " : ", ") << inputs_[k].second;
  out << " : INPUT;\n";
  for (std::size_t k = 0; k < outputs_.size(); ++k) out << (k == 0 ? "  " : ", ") << outputs_[k].second;
  out << " : OUTPUT;\n)\nVARIABLE\n";
  for (const Gate& g : gate_list_) out << "  " << name_of(g.out) << " : NODE;\n";
  for (const Register& r : registers_) out << "  " << name_of(r.q) << " : DFFE;\n";
  out << "BEGIN\n";
  for (const Gate& g : gate_list_) {
    const char* op = g.op == Op::kAnd ? " & " : g.op == Op::kOr ? " # " : " $ ";
    out << "  " << name_of(g.out) << " = " << signal(g.a) << op << signal(g.b) << ";\n";
  }
  for (const Register& r : registers_) {
    const std::string q = name_of(r.q);
    out << "  " << q << ".d = " << signal(r.d) << ";\n  " << q << ".clk = " << signal(r.clk) << ";\n";
    // A control of 0 stands for no connection, so its port is left unassigned.
    if (r.clrn != 0) out << "  " << q << ".clrn = " << signal(r.clrn) << ";\n";
    if (r.prn != 0) out << "  " << q << ".prn = " << signal(r.prn) << ";\n";
    if (r.ena != 0) out << "  " << q << ".ena = " << signal(r.ena) << ";\n";
  }
  for (const auto& [s, name] : outputs_) out << "  " << name << " = " << signal(s) << ";\n";
  out << "END;\n";
  return out.str();
}

// --- Circuits --------------------------------------------------------------------------------------

namespace {

struct Sum {
  Signal sum, carry;
};

// The carry reuses p: with a = 1, b = 0 and cin = 1, p is 1, the sum is 0 and the carry comes from
// p and cin.
Sum full_adder(Circuit& c, Signal a, Signal b, Signal cin) {
  const Signal p = c.xor2(a, b);
  const Signal s = c.xor2(p, cin);
  const Signal carry = c.or2(c.and2(a, b), c.and2(p, cin));
  return {s, carry};
}

Sum half_adder(Circuit& c, Signal a, Signal b) { return {c.xor2(a, b), c.and2(a, b)}; }

std::vector<Signal> inputs(Circuit& c, const std::string& stem, int n) {
  std::vector<Signal> v;
  for (int k = 0; k < n; ++k) v.push_back(c.input(stem + std::to_string(k)));
  return v;
}

}  // namespace

Circuit alu(int bits) {
  Circuit c;
  const std::vector<Signal> a = inputs(c, "a", bits), b = inputs(c, "b", bits);
  const Signal op0 = c.input("op0"), op1 = c.input("op1");
  // Decodes op1 op0 into four selects of which exactly one is 1: 00 add, 01 and, 10 or, 11 xor.
  // The and-or of y below depends on that.
  const Signal add = c.and2(-op1, -op0), band = c.and2(-op1, op0), bor = c.and2(op1, -op0),
               bxor = c.and2(op1, op0);
  // 0 means that there is no carry yet, not a constant signal; bit 0 therefore gets no carry
  // gates.
  Signal carry = 0;
  for (int k = 0; k < bits; ++k) {
    const Signal p = c.xor2(a[k], b[k]), g = c.and2(a[k], b[k]);
    const Signal sum = k == 0 ? p : c.xor2(p, carry);
    carry = k == 0 ? g : c.or2(g, c.and2(p, carry));
    const Signal y = c.or2(c.or2(c.and2(add, sum), c.and2(band, g)),
                           c.or2(c.and2(bor, c.or2(a[k], b[k])), c.and2(bxor, p)));
    c.output(y, "y" + std::to_string(k));
  }
  // This is the adder's carry whatever the operation selected, as it is not gated by add.
  c.output(carry, "cout");
  return c;
}

Circuit multiplier(int n) {
  Circuit c;
  const std::vector<Signal> a = inputs(c, "a", n), b = inputs(c, "b", n);
  std::vector<Signal> acc;
  for (int j = 0; j < n; ++j) acc.push_back(c.and2(a[j], b[0]));
  c.output(acc[0], "p0");
  for (int i = 1; i < n; ++i) {
    std::vector<Signal> next;
    Signal carry = 0;
    for (int j = 0; j < n; ++j) {
      const Signal pp = c.and2(a[j], b[i]);
      const Signal above = j + 1 < n ? acc[static_cast<std::size_t>(j + 1)] : 0;
      Sum s{};
      if (above == 0 && carry == 0)
        s = {pp, 0};
      else if (above == 0)
        s = half_adder(c, pp, carry);
      else if (carry == 0)
        s = half_adder(c, pp, above);
      else
        s = full_adder(c, pp, above, carry);
      next.push_back(s.sum);
      carry = s.carry;
    }
    next.push_back(carry);
    // Later rows read acc from index 1 up, so entry 0 is finished here and goes out at once.
    c.output(next[0], "p" + std::to_string(i));
    acc = next;
  }
  // Entry j goes to output n - 1 + j: with n = 4, entries 1 to 4 become p4 to p7.
  for (std::size_t j = 1; j < acc.size(); ++j)
    if (acc[j] != 0) c.output(acc[j], "p" + std::to_string(n - 1 + static_cast<int>(j)));
  return c;
}

Circuit counter(int bits) {
  Circuit c;
  const Signal clk = c.input("clk"), ena = c.input("ena"), clrn = c.input("clrn");
  std::vector<Signal> q;
  // The registers first, their data filled in below: a record's source
  // may name a later record.
  for (int k = 0; k < bits; ++k) q.push_back(c.reg(0, clk, clrn));
  // The enable enters as the carry into bit 0, and a bit flips when its carry is 1. With ena = 1
  // and q = 0011, bits 0, 1 and 2 flip, giving 0100.
  Signal carry = ena;
  for (int k = 0; k < bits; ++k) {
    c.set_data(q[static_cast<std::size_t>(k)], c.xor2(q[static_cast<std::size_t>(k)], carry));
    if (k + 1 < bits) carry = c.and2(carry, q[static_cast<std::size_t>(k)]);
    c.output(q[static_cast<std::size_t>(k)], "q" + std::to_string(k));
  }
  // The loop stops the carry short of the last bit, so that bit is added here: cout is 1 when ena
  // and every bit are 1. At least one bit is needed, because q.back() needs an element.
  c.output(c.and2(carry, q.back()), "cout");
  return c;
}

Circuit one_hot(int states) {
  Circuit c;
  const Signal clk = c.input("clk"), go = c.input("go"), back = c.input("back");
  std::vector<Signal> s;
  for (int k = 0; k < states; ++k) s.push_back(c.reg(0, clk));
  for (int k = 0; k < states; ++k) {
    // Adding states before the modulus keeps the index from going negative: state 0 follows the
    // last state.
    const Signal prev = s[static_cast<std::size_t>((k + states - 1) % states)];
    const Signal self = s[static_cast<std::size_t>(k)];
    const Signal step = c.mux(go, prev, self);
    // back sets state 0 and clears the others, whatever go is. It is also the way into a one-hot
    // state from all zeros, where both prev and self are 0.
    c.set_data(self, k == 0 ? c.or2(back, step) : c.and2(-back, step));
    c.output(self, "s" + std::to_string(k));
  }
  return c;
}

Circuit register_controls() {
  Circuit c;
  const Signal clk = c.input("clk"), d = c.input("d"), x = c.input("x"), load = c.input("load");
  const Signal ena = c.input("ena"), clr = c.input("clr"), pre = c.input("pre");
  c.output(c.reg(d, clk, -clr), "q_clear");
  c.output(c.reg(x, clk, 0, -pre), "q_preset");
  // Cleared when load·!d, preset when load·d: an asynchronous load of d.
  c.output(c.reg(x, clk, c.or2(-load, d), c.or2(-load, -d)), "q_load");
  // The ena factor in the data is redundant: the register loads only while ena is 1, and then the
  // data is just x.
  c.output(c.reg(c.and2(x, ena), clk, 0, 0, ena), "q_enable");
  // clr goes to the active-low clear uninverted, so clr = 0 clears. The data's clr factor matters
  // only while clr is 1, where it has no effect. With clr = 0 and pre = 1, both controls are
  // active.
  c.output(c.reg(c.and2(x, clr), clk, clr, -pre), "q_both");
  return c;
}

// The same arguments give the same circuit, since each choice comes from one seeded generator in a
// fixed order. Adding or moving a draw changes every circuit after it. At least one input is
// needed to pick from.
Circuit random_gates(std::uint64_t seed, int gates, int inputs_count, int outputs) {
  Circuit c;
  std::mt19937_64 rng(seed);
  std::vector<Signal> pool = inputs(c, "i", inputs_count);
  std::vector<Signal> made;
  for (int k = 0; k < gates; ++k) {
    auto pick = [&]() {
      // Half the picks among the last 32 signals, so the network is deep.
      const std::size_t n = pool.size();
      const std::size_t window = n < 32 ? n : 32;
      // With 100 signals in the pool, a recent pick falls on positions 68 to 99; the other half
      // falls anywhere.
      const std::size_t at = (rng() & 1) ? n - 1 - rng() % window : rng() % n;
      const Signal s = pool[at];
      return (rng() & 3) == 0 ? -s : s;
    };
    // The two picks are independent, so a gate may read one signal twice, or a signal and its
    // complement.
    const Signal a = pick(), b = pick();
    // The values 0, 1 and 2 come up about 40, 45 and 15 times in 100.
    const auto op = static_cast<Circuit::Op>(rng() % 5 < 2 ? 0 : (rng() % 4 < 3 ? 1 : 2));
    const Signal g = c.gate(op, a, b);
    pool.push_back(g);
    made.push_back(g);
  }
  // The last gates made become the outputs: 100 gates and 8 outputs show gates 92 to 99. When more
  // outputs are asked for than there are gates, each gate gets one.
  const int first = gates - outputs < 0 ? 0 : gates - outputs;
  for (int k = first; k < gates; ++k) c.output(made[static_cast<std::size_t>(k)], "o" + std::to_string(k - first));
  return c;
}

Circuit random_function(std::uint64_t seed, int inputs, int products) {
  Circuit c;
  std::mt19937_64 rng(seed);
  const Signal clk = c.input("clk");
  std::vector<Signal> in;
  for (int i = 0; i < inputs; ++i) in.push_back(c.input("x" + std::to_string(i)));
  std::set<std::vector<int>> made;
  Signal sum = 0;
  // Counts distinct products only, so the request must not exceed how many exist. Two inputs allow
  // just 4, and asking for 5 would never end.
  while (static_cast<int>(made.size()) < products) {
    std::vector<int> literals(static_cast<std::size_t>(inputs), 0);  // 0 absent, 1 true, -1 complemented
    // Draws 7 to 10 literals per product, capped at the number of inputs. The cap lets the loop
    // below finish, as it redraws whenever an input is already taken.
    const int want = std::min(inputs, 7 + static_cast<int>(rng() % 4));
    for (int k = 0; k < want;) {
      const std::size_t at = rng() % static_cast<std::size_t>(inputs);
      if (literals[at] != 0) continue;
      literals[at] = (rng() & 1) ? 1 : -1;
      ++k;
    }
    if (!made.insert(literals).second) continue;
    Signal p = 0;
    for (std::size_t i = 0; i < literals.size(); ++i) {
      if (literals[i] == 0) continue;
      const Signal l = literals[i] > 0 ? in[i] : -in[i];
      p = p == 0 ? l : c.and2(p, l);
    }
    sum = sum == 0 ? p : c.or2(sum, p);
  }
  c.output(sum, "f");
  c.output(c.reg(sum, clk), "q");
  return c;
}

Circuit updown_counter(int bits) {
  Circuit c;
  const Signal clk = c.input("clk"), load = c.input("load"), up = c.input("up");
  Signal carry = DB_VCC_ID, borrow = DB_VCC_ID;
  for (int i = 0; i < bits; ++i) {
    const Signal d = c.input("d" + std::to_string(i));
    // d is only a placeholder for the data input; the next state reads q, so the register has to
    // exist first.
    const Signal q = c.reg(d, clk);
    const Signal next = i == 0 ? -q : c.xor2(q, c.mux(up, carry, borrow));
    c.set_data(q, c.mux(load, d, next));
    // At each bit, carry is 1 when all lower bits are 1 and borrow when all are 0. Counting down
    // from 100, borrow is 1 at bits 1 and 2, so all three bits flip to 011.
    carry = i == 0 ? q : c.and2(carry, q);
    borrow = i == 0 ? -q : c.and2(borrow, -q);
    c.output(q, "q" + std::to_string(i));
  }
  return c;
}

Circuit adder_compare(int bits) {
  Circuit c;
  Signal carry = 0, equal = 0, less = 0;
  for (int i = 0; i < bits; ++i) {
    const Signal a = c.input("a" + std::to_string(i)), b = c.input("b" + std::to_string(i));
    const Signal half = c.xor2(a, b);
    c.output(carry == 0 ? half : c.xor2(half, carry), "s" + std::to_string(i));
    const Signal both = c.and2(a, b);
    carry = carry == 0 ? both : c.or2(both, c.and2(carry, half));
    // The inverted half sum says that the two bits are equal, so equality shares the adder's xor
    // gates.
    equal = equal == 0 ? -half : c.and2(equal, -half);
    const Signal below = c.and2(-a, b);
    // A higher bit overrides the lower ones, which count only where the bits are equal. For a = 2
    // and b = 1, bit 0 gives less = 1, but bit 1 differs with a = 1, so less ends as 0.
    less = less == 0 ? below : c.or2(below, c.and2(-half, less));
  }
  c.output(carry, "cout");
  c.output(equal, "eq");
  c.output(less, "lt");
  return c;
}

// For two bits with a = 3 and b = 1, bit 0 gives s0 = 0 and carry 1, bit 1 gives s1 = 0 and carry
// 1, so cout is 1 and the total 4.
Circuit adder(int bits) {
  Circuit c;
  Signal carry = 0;
  for (int i = 0; i < bits; ++i) {
    const Signal a = c.input("a" + std::to_string(i)), b = c.input("b" + std::to_string(i));
    const Signal half = c.xor2(a, b);
    c.output(carry == 0 ? half : c.xor2(half, carry), "s" + std::to_string(i));
    const Signal both = c.and2(a, b);
    carry = carry == 0 ? both : c.or2(both, c.and2(carry, half));
  }
  c.output(carry, "cout");
  return c;
}

Circuit comparator(int bits) {
  Circuit c;
  Signal equal = 0, less = 0;
  for (int i = 0; i < bits; ++i) {
    const Signal a = c.input("a" + std::to_string(i)), b = c.input("b" + std::to_string(i));
    // The inversion is only a sign on the id, and both equal and less use this one xor gate.
    const Signal same = -c.xor2(a, b);
    equal = equal == 0 ? same : c.and2(equal, same);
    const Signal below = c.and2(-a, b);
    less = less == 0 ? below : c.or2(below, c.and2(same, less));
  }
  c.output(equal, "eq");
  c.output(less, "lt");
  return c;
}

// The xor gates form a chain, not a tree, so n inputs give a depth of n - 1. A single input drives
// the output directly.
Circuit parity(int inputs) {
  Circuit c;
  Signal p = c.input("p0");
  for (int i = 1; i < inputs; ++i) p = c.xor2(p, c.input("p" + std::to_string(i)));
  c.output(p, "par");
  return c;
}

// Needs at least one input and at least registers + 8 gates, because the indices into made count
// back from its end and would wrap below zero.
Circuit random_registered(std::uint64_t seed, int gates, int inputs_count, int registers) {
  Circuit c;
  std::mt19937_64 rng(seed);
  const Signal clk = c.input("clk");
  std::vector<Signal> pool, regs;
  for (int i = 0; i < inputs_count; ++i) pool.push_back(c.input("i" + std::to_string(i)));
  for (int r = 0; r < registers; ++r) {
    // The data is a placeholder until the gates exist. Putting the register in the pool now lets
    // gates read it, which closes loops through registers. clk stays out of the pool, so it feeds
    // no gate.
    regs.push_back(c.reg(pool[static_cast<std::size_t>(r) % pool.size()], clk));
    pool.push_back(regs.back());
  }
  std::vector<Signal> made;
  for (int k = 0; k < gates; ++k) {
    auto pick = [&] {
      const std::size_t n = pool.size(), window = n < 32 ? n : 32;
      const Signal s = pool[(rng() & 1) ? n - 1 - rng() % window : rng() % n];
      return (rng() & 3) == 0 ? -s : s;
    };
    const Signal a = pick(), b = pick();
    const auto op = static_cast<Circuit::Op>(rng() % 5 < 2 ? 0 : (rng() % 4 < 3 ? 1 : 2));
    made.push_back(c.gate(op, a, b));
    pool.push_back(made.back());
  }
  for (int r = 0; r < registers; ++r) {
    // With 50 gates and 4 registers, the registers take gates 49 down to 46, and the eight plain
    // outputs below take 45 down to 38.
    c.set_data(regs[static_cast<std::size_t>(r)], made[made.size() - 1 - static_cast<std::size_t>(r)]);
    c.output(regs[static_cast<std::size_t>(r)], "q" + std::to_string(r));
  }
  for (int k = 0; k < 8; ++k)
    c.output(made[made.size() - 1 - static_cast<std::size_t>(registers + k)], "o" + std::to_string(k));
  return c;
}

}  // namespace mls_gen
