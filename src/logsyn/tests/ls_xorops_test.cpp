// The operands of parities kept as buffers on product-term parts: which
// gates become SOFT buffers (a table of small designs on
// Ridge, Slate, Basalt and Barrow, among them output enables), and that a design's outputs keep their
// logic through the whole calculation when they do.

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;

// A design of one output: its gates, the input pins, the gates expected to
// become buffers.
struct XorOpsDesign {
  std::vector<std::int32_t> in;
  std::int32_t out = 0, data = 0;
  // The enable of a tri-state output `data` (0 for none).
  std::int32_t enable = 0;
  std::vector<std::int32_t> kept;
  // Primitives besides the output that the copy as written makes wires.
  std::vector<std::int32_t> wires;
};

// The SOFT buffers the database holds.
std::set<std::int32_t> soft_buffers() {
  std::set<std::int32_t> softs;
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_SOFT)) != 0;) softs.insert(id);
  return softs;
}

// Evaluates `what` of the design as written (`source`, its output a wire)
// at the inputs `done`'s evaluator holds.
auto as_written(const XorOpsDesign& done, const XorOpsDesign& source, std::int32_t what) {
  return [&done, &source, what](ls_oracle::Evaluator& ev) {
    ls_oracle::Evaluator src(source.in);
    for (std::size_t k = 0; k < done.in.size(); ++k) src.set_input(k, ev.value(done.in[k]));
    return src.value(what);
  };
}

// After synthesis, `done`'s output computes what `source` wrote.
void expect_output_as_written(const XorOpsDesign& done, const XorOpsDesign& source) {
  ls_test::expect_equal(
      done.in, "output", [&](ls_oracle::Evaluator& ev) { return ls_oracle::pair(ev, done.out); },
      as_written(done, source, source.data));
}

// The gate an inverter reads.
std::int32_t chain_top_of(std::int32_t inverter) { return ls_source(inverter, 0); }

// A chain of two-input gates of `type` over the inputs from `first`; the
// gates in `gates` where given, the first (over two inputs) first.
std::int32_t chain(int type, const std::vector<std::int32_t>& in, std::size_t first, std::size_t count,
                   std::vector<std::int32_t>* gates = nullptr) {
  std::int32_t g = in[first];
  for (std::size_t k = first + 1; k < first + count; ++k) {
    g = make_gate(type, {g, in[k]});
    if (gates != nullptr) gates->push_back(g);
  }
  return g;
}

// On Basalt, whose macrocells have no XOR, a parity kept as a buffer that
// reads more signals than the partitioner's rebuild takes is built in
// stages of at most a macrocell's 5 product terms: every second gate of a
// chain over inputs (an XOR of three is 4 product terms) from `first` is
// a buffer too.  Returns the top of the chain and those gates.
std::vector<std::int32_t> staged(const std::vector<std::int32_t>& gates, std::size_t first = 1) {
  std::vector<std::int32_t> kept = {gates.back()};
  for (std::size_t k = first; k + 1 < gates.size(); k += 2) kept.push_back(gates[k]);
  return kept;
}

// A parity over `ops` and `n` inputs more (made here, after the 24), ORed
// with an AND of the twelve inputs from i12; returns the parity's gates.
std::vector<std::int32_t> parity_of_many_beside_wide_and(XorOpsDesign* d, std::vector<std::int32_t> ops,
                                                         std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    d->in.push_back(ls_test::make_input());
    ops.push_back(d->in.back());
  }
  std::vector<std::int32_t> gates;
  const std::int32_t p = chain(DBRT_XOR, ops, 0, ops.size(), &gates);
  d->data = make_gate(DBRT_OR2, {p, chain(DBRT_AND2, d->in, 12, 12)});
  return gates;
}

struct XorOpsCase {
  const char* name;
  int family;
  // Builds the design on 24 inputs; fills the gates expected kept.
  std::function<void(XorOpsDesign*)> build;
  // Which buffers the pass may make (ls_allow_xor_operand_buffers).
  int level = 1;
};

// x ^ (i0 # ... # i7) ^ y ^ !(i8 & ... & i15): 18 signals; flattened, 146
// product terms; over the two gates as signals, 8.
void parity_of_wide_gates(XorOpsDesign* d) {
  const std::int32_t wide_or = chain(DBRT_OR2, d->in, 0, 8);
  const std::int32_t nand = make_gate(DBRT_NOT, {chain(DBRT_AND2, d->in, 8, 8)});
  const std::int32_t t = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {d->in[16], wide_or}), d->in[17]});
  d->data = make_gate(DBRT_XOR, {t, nand});
  d->kept = {wide_or, chain_top_of(nand)};
}

// The parity's operands of 14 signals or fewer: left flattened for the
// partitioner, which rebuilds such a function from its truth table.
void narrow_parity_of_wide_gates(XorOpsDesign* d) {
  const std::int32_t wide_or = chain(DBRT_OR2, d->in, 0, 4);
  const std::int32_t nand = make_gate(DBRT_NAND4, {d->in[4], d->in[5], d->in[6], d->in[7]});
  const std::int32_t t = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {d->in[16], wide_or}), d->in[17]});
  d->data = make_gate(DBRT_XOR, {t, nand});
}

// The same parity XOR (i8 # ... # i11): 14 signals, 250 product terms
// flattened (51 with one OR on the macrocell's XOR), 9 over the three
// gates as signals.
// Returns the three gates.
std::vector<std::int32_t> narrow_parity_of_three_gates(XorOpsDesign* d) {
  const std::int32_t wide_or = chain(DBRT_OR2, d->in, 0, 4);
  const std::int32_t nand = make_gate(DBRT_NAND4, {d->in[4], d->in[5], d->in[6], d->in[7]});
  const std::int32_t second_or = chain(DBRT_OR2, d->in, 8, 4);
  const std::int32_t t = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {d->in[16], wide_or}), d->in[17]});
  d->data = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {t, nand}), second_or});
  return {wide_or, nand, second_or};
}

// A parity of `n` ORed with an AND of the twelve inputs from i12; returns
// the parity's gates.
std::vector<std::int32_t> parity_beside_wide_and(XorOpsDesign* d, std::size_t n, bool inverted) {
  std::vector<std::int32_t> gates;
  std::int32_t p = chain(DBRT_XOR, d->in, 0, n, &gates);
  if (inverted) p = make_gate(DBRT_NOT, {p});
  d->data = make_gate(DBRT_OR2, {p, chain(DBRT_AND2, d->in, 12, 12)});
  return gates;
}

// (p & i6) # (i0 & i7), p the parity of i0 to i5; returns p's gates.
std::vector<std::int32_t> parity_beside_own_signal(XorOpsDesign* d) {
  std::vector<std::int32_t> gates;
  const std::int32_t p = chain(DBRT_XOR, d->in, 0, 6, &gates);
  d->data = make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {p, d->in[6]}), make_gate(DBRT_AND2, {d->in[0], d->in[7]})});
  return gates;
}

// An XOR of an AND of three, an OR of two and a NOR of three (22 product
// terms, 26 for its complement) enabling a tri-state output of i20,
// complemented as an open-drain output's enable is; returns the XOR.
std::int32_t parity_of_gates_enabling(XorOpsDesign* d, bool complemented) {
  const std::int32_t n0 = chain(DBRT_OR2, d->in, 0, 2);
  const std::int32_t n1 = make_gate(DBRT_NOT, {chain(DBRT_OR2, d->in, 2, 3)});
  const std::int32_t n2 = chain(DBRT_AND2, d->in, 5, 3);
  const std::int32_t p = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {n2, n0}), n1});
  d->enable = complemented ? make_gate(DBRT_NOT, {p}) : p;
  d->data = make_gate(DBRT_TRI, {d->in[20], 0, d->enable});
  return p;
}

// (i0 # i1) ^ !(i2 # i3 # i4) ^ (i0 & i1 & i5): an XOR of gates over
// signals in common (i0 and i1); returns the XOR.
std::int32_t parity_over_common_signals(XorOpsDesign* d) {
  const std::int32_t n0 = chain(DBRT_OR2, d->in, 0, 2);
  const std::int32_t n1 = make_gate(DBRT_NOT, {chain(DBRT_OR2, d->in, 2, 3)});
  const std::int32_t n2 = make_gate(DBRT_AND2, {make_gate(DBRT_AND2, {d->in[0], d->in[1]}), d->in[5]});
  return make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {n2, n0}), n1});
}

// A tri-state output enabled by the complement of XOR `p`, as an
// open-drain output is; its data `p` itself where `drives`, else i20.
void enabled_by(XorOpsDesign* d, std::int32_t p, bool drives) {
  d->enable = make_gate(DBRT_NOT, {p});
  d->data = make_gate(DBRT_TRI, {drives ? p : d->in[20], 0, d->enable});
}

// A parity of six (32 product terms) that an output reads whole, XORed by
// the design's output with the inputs from i6 to i6 + `beside` and then
// with `again` of the parity's own inputs, from i0 (which cancel); returns
// the parity.
std::int32_t parity_of_a_parity(XorOpsDesign* d, std::size_t beside, std::size_t again) {
  const std::int32_t inner = chain(DBRT_XOR, d->in, 0, 6);
  make_gate(DBRT_OUTPUT, {inner});
  std::vector<std::int32_t> ops = {inner};
  for (std::size_t k = 0; k < beside; ++k) ops.push_back(d->in[6 + k]);
  for (std::size_t k = 0; k < again; ++k) ops.push_back(d->in[k]);
  d->data = chain(DBRT_XOR, ops, 0, ops.size());
  return inner;
}

// The words of `bits` bits from i0 and i8 compared for inequality, each
// bit written as its two product terms (as the compiler writes !=) or as
// an XOR gate; read through an AND with i16 and, where `shared`, through
// an OR with i17 as well, the output the OR of the two.  Returns the
// comparison.
std::int32_t words_unequal(XorOpsDesign* d, std::size_t bits, bool as_terms, bool shared) {
  std::int32_t ne = 0;
  for (std::size_t k = 0; k < bits; ++k) {
    const std::int32_t a = d->in[k], b = d->in[8 + k];
    std::int32_t bit = 0;
    if (as_terms) {
      const std::int32_t one = make_gate(DBRT_AND2, {a, make_gate(DBRT_NOT, {b})});
      const std::int32_t other = make_gate(DBRT_AND2, {make_gate(DBRT_NOT, {a}), b});
      bit = make_gate(DBRT_OR2, {one, other});
    } else {
      bit = make_gate(DBRT_XOR, {a, b});
    }
    ne = ne == 0 ? bit : make_gate(DBRT_OR2, {ne, bit});
  }
  d->data = make_gate(DBRT_AND2, {ne, d->in[16]});
  if (shared)
    d->data = make_gate(DBRT_OR2,
                        {d->data, make_gate(DBRT_AND2, {make_gate(DBRT_OR2, {ne, d->in[17]}), d->in[18]})});
  return ne;
}

// A parity of seven that a register of `type` reads at its data input,
// beside `beside` at its K (or R) or its enable, and the output reads
// whole where `shared` (else the output reads i20); the register drives an
// output of its own.  Where `under_gate`, the parity's first operand is
// i0 & i8 instead of i0.  Returns the parity.
std::int32_t parity_read_by_register(XorOpsDesign* d, int type, std::int32_t beside, bool shared = true,
                                     bool under_gate = false) {
  std::vector<std::int32_t> operands(d->in.begin(), d->in.begin() + 7);
  if (under_gate) operands[0] = make_gate(DBRT_AND2, {d->in[0], d->in[8]});
  const std::int32_t p = chain(DBRT_XOR, operands, 0, 7);
  const bool second = type == DBRT_JKFFE || type == DBRT_SRFFE;
  const std::int32_t reg = make_gate(type, {p, second ? beside : 0, d->in[23], 0, 0, second ? 0 : beside});
  d->wires = {reg, make_gate(DBRT_OUTPUT, {reg})};
  d->data = shared ? p : d->in[20];
  return p;
}

const XorOpsCase kCases[] = {
    {"operands of a parity, Slate", ls_test::kSlate, parity_of_wide_gates},
    {"operands of a parity, Basalt", ls_test::kBasalt, parity_of_wide_gates},
    // Barrow, whose macrocells have no XOR to take the OR's complement of
    // one product term beside the sum, keeps both too.
    {"operands of a parity, Barrow", ls_test::kBarrow, parity_of_wide_gates},
    {"operands of a parity of 14 signals", ls_test::kSlate, narrow_parity_of_wide_gates},
    // A parity of three gates over 14 signals: the usual buffers leave it
    // to the partitioner, and the buffers for every tree (a Basalt design
    // too large with the usual ones) take its operands too.
    {"operands of a parity of 14 signals, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { narrow_parity_of_three_gates(d); }},
    {"operands of a parity of 14 signals, every tree's buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = narrow_parity_of_three_gates(d); }, 2},
    {"operands of a parity of 14 signals, the trees' buffers alone", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = narrow_parity_of_three_gates(d); }, 4},
    // (x ^ (a & b) ^ y) & i12 & ... & i23: the parity's 6 product terms
    // flattened over the AND take fewer than a buffer for it, but copied
    // into the AND beside the others they are more than a macrocell's.
    {"a parity of a small AND", ls_test::kSlate,
     [](XorOpsDesign* d) {
       const std::int32_t a = make_gate(DBRT_AND2, {d->in[0], d->in[1]});
       const std::int32_t p = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {d->in[8], a}), d->in[9]});
       d->data = make_gate(DBRT_AND2, {p, chain(DBRT_AND2, d->in, 12, 12)});
       d->kept = {p};
     }},
    // The parity's 32 product terms copied into the OR.
    {"a parity of six under an OR", ls_test::kSlate,
     [](XorOpsDesign* d) { d->kept = {parity_beside_wide_and(d, 6, false).back()}; }},
    // A parity of six reads few enough signals for the partitioner's
    // rebuild, which builds its cascade from the function: no stages.
    {"an inverted parity of six under an OR", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_beside_wide_and(d, 6, true).back()}; }},
    // A parity of sixteen reads more: on Basalt, in the run back to the
    // buffers after every synthesis was refused, it takes stages of three
    // operands, eight buffers in all; the usual buffers keep its top
    // alone.  Slate's macrocells XOR a stage's last
    // operand themselves, and the partitioner builds the stages.
    {"stages of a parity of sixteen under an OR, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = staged(parity_of_many_beside_wide_and(d, {}, 16)); }, 3},
    {"a parity of sixteen under an OR, Basalt's usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_of_many_beside_wide_and(d, {}, 16).back()}; }},
    {"a parity of sixteen under an OR, Slate", ls_test::kSlate,
     [](XorOpsDesign* d) { d->kept = {parity_of_many_beside_wide_and(d, {}, 16).back()}; }},
    // No stage where the parity's operands would cancel across it: an
    // output XORs the parity again with one of its operands (the parity's
    // buffer goes back into that reader, where the operand cancels), or
    // the parity names an operand twice, at the start and at the end.
    {"a parity read again beside its operand, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) {
       const std::vector<std::int32_t> gates = parity_of_many_beside_wide_and(d, {}, 16);
       make_gate(DBRT_OUTPUT, {make_gate(DBRT_XOR, {gates.back(), d->in.back()})});
       d->kept = {gates.back()};
     },
     3},
    {"a parity naming an operand twice, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) {
       const std::vector<std::int32_t> gates = parity_of_many_beside_wide_and(d, {d->in[0]}, 16);
       const std::int32_t p = make_gate(DBRT_XOR, {gates.back(), d->in[0]});
       d->data = make_gate(DBRT_OR2, {p, chain(DBRT_AND2, d->in, 12, 12)});
       d->kept = {p};
     },
     3},
    // An operand of two product terms (an AND of two, whose complement is
    // two terms) takes a stage's room: (a & b) ^ x0 ^ x1 is 6 terms, more
    // than a cell, so the first stage is (a & b) ^ x0 alone, and every
    // second gate from it is a buffer.
    {"a stage beside an operand of two product terms, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) {
       const std::int32_t a = make_gate(DBRT_AND2, {d->in[0], d->in[1]});
       d->kept = staged(parity_of_many_beside_wide_and(d, {a}, 14), 0);
     },
     3},
    // A parity of three (4 product terms) fits a macrocell.
    {"a parity of three under an OR", ls_test::kSlate,
     [](XorOpsDesign* d) { parity_beside_wide_and(d, 3, false); }},
    // The parity of ten signals beside eight named twice (which cancel)
    // reads 14 signals: left to the partitioner.
    {"operands named twice cancel", ls_test::kSlate,
     [](XorOpsDesign* d) {
       narrow_parity_of_wide_gates(d);
       for (std::size_t k = 8; k < 16; ++k)
         d->data = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {d->data, d->in[k]}), d->in[k]});
     }},
    // A parity of six under an AND of 7 signals, which the partitioner
    // rebuilds; beside it the parity is an operand of a parity of 16 (an
    // output of its own), where it is no AND's operand.
    {"a parity under an AND of few signals", ls_test::kSlate,
     [](XorOpsDesign* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 6);
       d->data = make_gate(DBRT_AND2, {p, d->in[6]});
       std::int32_t wide = p;
       for (std::size_t k = 8; k < 18; ++k) wide = make_gate(DBRT_XOR, {wide, d->in[k]});
       make_gate(DBRT_OUTPUT, {wide});
     }},
    // (p & i6) # (i0 & i7), p the parity of i0 to i5: 8 signals, but the
    // function reads i0 beside the parity, so that the partitioner's
    // rebuild finds no class of signals read through p alone, and the
    // parity's 32 product terms are multiplied into the sum; on every
    // product-term family the parity becomes a buffer.
    {"a parity under an AND beside its own signal, Slate", ls_test::kSlate,
     [](XorOpsDesign* d) { d->kept = {parity_beside_own_signal(d).back()}; }},
    {"a parity under an AND beside its own signal, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_beside_own_signal(d).back()}; }},
    {"a parity under an AND beside its own signal, Barrow", ls_test::kBarrow,
     [](XorOpsDesign* d) { d->kept = {parity_beside_own_signal(d).back()}; }},
    // A counter's bit, x ^ (i1 & ... & i15): the macrocell's XOR (or the
    // register's toggle) takes the carry's one product term beside x.
    {"the carry of a counter's bit", ls_test::kSlate,
     [](XorOpsDesign* d) {
       d->data = make_gate(DBRT_XOR, {d->in[0], chain(DBRT_AND2, d->in, 1, 15)});
     }},
    // A parity of fifteen read by the output alone is a cell already.
    {"a parity of fifteen alone", ls_test::kSlate,
     [](XorOpsDesign* d) { d->data = chain(DBRT_XOR, d->in, 0, 15); }},
    // An output enable takes one product term: flattened into it, the
    // parity's complement spreads over buried cells and expanders, where
    // the parity as a buffer is one macrocell with its XOR.
    {"a parity of gates enabling an open-drain output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) { d->kept = {parity_of_gates_enabling(d, true)}; }},
    {"a parity of gates enabling a tri-state output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) { d->kept = {parity_of_gates_enabling(d, false)}; }},
    {"a parity of gates enabling an open-drain output, Slate", ls_test::kSlate,
     [](XorOpsDesign* d) { d->kept = {parity_of_gates_enabling(d, true)}; }},
    {"a parity of gates enabling an open-drain output, Barrow", ls_test::kBarrow,
     [](XorOpsDesign* d) { d->kept = {parity_of_gates_enabling(d, true)}; }},
    // !i1 ^ !i0 ^ i2 ^ i3 ^ i0 ^ i0: a parity of four once i0 cancels, 8
    // product terms, the expanders a LAB has: it stays flattened.
    {"a parity of four enabling an output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 4);
       d->enable = make_gate(DBRT_NOT, {make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {p, d->in[5]}), d->in[5]})});
       d->data = make_gate(DBRT_TRI, {d->in[20], 0, d->enable});
     }},
    // The same form with the AND over i0, i1 and i5, which the OR reads
    // too: operands that read signals in common may leave a sum far
    // smaller once minimised, which the enable's expanders may take, so
    // the tree stays flattened.
    {"a parity of gates over common signals enabling an output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) {
       const std::int32_t n0 = chain(DBRT_OR2, d->in, 0, 2);
       const std::int32_t n1 = make_gate(DBRT_NOT, {chain(DBRT_OR2, d->in, 2, 3)});
       const std::int32_t n2 = make_gate(DBRT_AND2, {make_gate(DBRT_AND2, {d->in[0], d->in[1]}), d->in[5]});
       d->enable = make_gate(DBRT_NOT, {make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {n2, n0}), n1})});
       d->data = make_gate(DBRT_TRI, {d->in[20], 0, d->enable});
     }},
    // An XOR tree the enable reads beside another input (here the same
    // output's data, as an open-drain output of a parity has it) was
    // flattened into both, and its buried cells built twice: it becomes a
    // buffer wherever it is larger than the expanders, over signals in
    // common or left to the partitioner (a parity of seven) alike; read
    // by the enable alone, such trees stay flattened.
    {"a parity of gates over common signals enabling and driving an output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) {
       const std::int32_t p = parity_over_common_signals(d);
       enabled_by(d, p, true);
       d->kept = {p};
     }},
    {"a parity of gates over common signals enabling and driving an output, Slate", ls_test::kSlate,
     [](XorOpsDesign* d) {
       const std::int32_t p = parity_over_common_signals(d);
       enabled_by(d, p, true);
       d->kept = {p};
     }},
    {"a parity of gates over common signals enabling and driving an output, Barrow", ls_test::kBarrow,
     [](XorOpsDesign* d) {
       const std::int32_t p = parity_over_common_signals(d);
       enabled_by(d, p, true);
       d->kept = {p};
     }},
    {"a parity of seven enabling an output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) { enabled_by(d, chain(DBRT_XOR, d->in, 0, 7), false); }},
    {"a parity of seven enabling and driving an output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 7);
       enabled_by(d, p, true);
       d->kept = {p};
     }},
    // A parity an output reads whole and another parity reads as an
    // operand: flattened into the outer tree its 32 product terms are
    // copied beside its own cell; with every tree's buffers (the run after
    // a refusal) it is a buffer the outer tree reads, and the usual run
    // leaves it flattened.  Where the outer tree names most of its
    // operands again (they cancel), or the parity fits a macrocell, it
    // stays flattened.
    {"a parity of a parity an output reads, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) { d->kept = {parity_of_a_parity(d, 7, 0)}; }, 2},
    {"a parity of a parity an output reads, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_of_a_parity(d, 7, 0)}; }, 2},
    {"a parity of a parity an output reads, the usual buffers", ls_test::kRidge,
     [](XorOpsDesign* d) { parity_of_a_parity(d, 7, 0); }},
    {"a parity of a parity an output reads, the trees' buffers alone", ls_test::kRidge,
     [](XorOpsDesign* d) { parity_of_a_parity(d, 7, 0); }, 4},
    {"a parity of a parity naming its operands again", ls_test::kRidge,
     [](XorOpsDesign* d) { parity_of_a_parity(d, 1, 4); }, 2},
    {"a parity of a parity of two an output reads", ls_test::kRidge,
     [](XorOpsDesign* d) {
       const std::int32_t inner = make_gate(DBRT_XOR, {d->in[0], d->in[1]});
       make_gate(DBRT_OUTPUT, {inner});
       d->data = make_gate(DBRT_XOR, {make_gate(DBRT_XOR, {inner, d->in[2]}), d->in[3]});
     },
     2},
    // A comparison of two 4-bit words for inequality (8 product terms, 16
    // for its complement) that two gates read becomes a buffer where the
    // macrocells have no XOR (Basalt), written as product terms or with
    // XOR gates alike; read by one gate, of two bits (4 product terms,
    // within a macrocell), or on Ridge, whose macrocells XOR the readers'
    // sums themselves, it stays flattened.
    // With every tree's buffers (level 2) alone: in a first run the
    // comparison stays flattened, counted among the wider buffers.
    {"an inequality two gates read, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {words_unequal(d, 4, true, true)}; }, 2},
    {"an inequality of XOR gates two gates read, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {words_unequal(d, 4, false, true)}; }, 2},
    {"an inequality two gates read in a first run, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { words_unequal(d, 4, true, true); }},
    {"an inequality two gates read, the trees' buffers alone, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { words_unequal(d, 4, true, true); }, 4},
    {"an inequality one gate reads, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { words_unequal(d, 4, true, false); }},
    {"an inequality of two bits two gates read, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { words_unequal(d, 2, true, true); }},
    {"an inequality two gates read, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) { words_unequal(d, 4, true, true); }},
    // A register's data pair rewritten as a sum over its inputs and its
    // own output (J & !Q # !K & Q on Basalt, whose macrocells have no XOR;
    // D & ENA # Q & !ENA where they have no clock enable) puts a parity J
    // or D under AND and OR beside K or the enable: where that reads one
    // of the parity's signals, the partitioner's rebuild finds no class
    // there and built the parity again over the others, beside the cell
    // the output reading it whole needs anyway.  With every tree's buffers
    // the parity becomes a buffer.  The usual run (and the run back to the
    // usual buffers) makes it one too where the signal beside it is one of
    // the parity's own operands; where it is found only under a gate the
    // parity reads, the usual run leaves it (and counts it for the
    // partitioner to weigh the other).  Every run leaves it beside other
    // signals, where no other input reads the parity whole, or where the
    // macrocell's XOR takes Q (Ridge).
    {"a parity J beside its own signal at K, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_JKFFE, d->in[0])}; }, 2},
    {"a parity S beside its own signal at R, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_SRFFE, d->in[3])}; }, 2},
    {"a parity D beside its own signal enabling the register, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_DFFE, d->in[0])}; }, 2},
    {"a parity T beside its own signal enabling the register, the trees' buffers alone", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_TFFE, d->in[0])}; }, 4},
    {"a parity J beside its own signal at K, the usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_JKFFE, d->in[0])}; }},
    {"a parity S beside its own signal at R, the usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_SRFFE, d->in[3])}; }},
    {"a parity D beside its own signal enabling the register, the usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_DFFE, d->in[6])}; }},
    {"a parity T beside its own signal enabling the register, the run back to the usual buffers",
     ls_test::kBasalt, [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_TFFE, d->in[0])}; },
     3},
    {"a parity J over a gate of its signal at K, the usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { parity_read_by_register(d, DBRT_JKFFE, d->in[0], true, true); }},
    {"a parity J over a gate of its signal at K, every tree's buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { d->kept = {parity_read_by_register(d, DBRT_JKFFE, d->in[0], true, true)}; }, 2},
    // J = K = the parity toggles the register: a parity over Q, which the
    // rebuild finds; R = i8 & !S reads the parity whole, not its operands.
    {"a parity at both J and K, the usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 7);
       const std::int32_t reg = make_gate(DBRT_JKFFE, {p, p, d->in[23], 0, 0, 0});
       d->wires = {reg, make_gate(DBRT_OUTPUT, {reg})};
       d->data = p;
     }},
    {"a parity S beside R over it, the usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 7);
       const std::int32_t r = make_gate(DBRT_AND2, {d->in[8], make_gate(DBRT_NOT, {p})});
       const std::int32_t reg = make_gate(DBRT_SRFFE, {p, r, d->in[23], 0, 0, 0});
       d->wires = {reg, make_gate(DBRT_OUTPUT, {reg})};
       d->data = p;
     }},
    {"a parity J the register alone reads beside its own signal, the usual buffers", ls_test::kBasalt,
     [](XorOpsDesign* d) { parity_read_by_register(d, DBRT_JKFFE, d->in[0], false); }},
    {"a parity J beside its own signal at K, Ridge's usual buffers", ls_test::kRidge,
     [](XorOpsDesign* d) { parity_read_by_register(d, DBRT_JKFFE, d->in[0]); }},
    {"a parity J beside another signal at K, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { parity_read_by_register(d, DBRT_JKFFE, d->in[10]); }, 2},
    {"a parity D beside another signal enabling the register, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { parity_read_by_register(d, DBRT_DFFE, d->in[10]); }, 2},
    {"a parity J the register alone reads beside its own signal, Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) { parity_read_by_register(d, DBRT_JKFFE, d->in[0], false); }, 2},
    {"a parity J beside its own signal at K, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) { parity_read_by_register(d, DBRT_JKFFE, d->in[0]); }, 2},
    // An XOR of two signals is two expanders in the enable's term, which
    // take no macrocell.
    {"a parity of two enabling an output, Ridge", ls_test::kRidge,
     [](XorOpsDesign* d) {
       d->enable = make_gate(DBRT_XOR, {d->in[0], d->in[1]});
       d->data = make_gate(DBRT_TRI, {d->in[20], 0, d->enable});
     }},
};

void PrintTo(const XorOpsCase& c, std::ostream* os) { *os << c.name; }

XorOpsDesign build(const XorOpsCase& c) {
  XorOpsDesign d;
  for (int k = 0; k < 24; ++k) d.in.push_back(ls_test::make_input());
  c.build(&d);
  d.out = make_gate(DBRT_OUTPUT, {d.data});
  return d;
}

class XorOperands : public ls_test::Run, public ::testing::WithParamInterface<XorOpsCase> {
 protected:
  XorOperands() : Run(GetParam().family) {}
};

TEST_P(XorOperands, WideOperandsBecomeBuffersAndTheLogicStays) {
  XorOpsDesign done = build(GetParam());
  // The same design again, its output (and tri-state buffer) a wire: no
  // primitive input reads it, so the pass and the calculation leave it.
  XorOpsDesign source = build(GetParam());
  db_change_type(source.out, DBRT_WIRE);
  if (source.enable != 0) db_change_type(source.data, DBRT_WIRE);
  for (std::int32_t w : source.wires) db_change_type(w, DBRT_WIRE);
  begin();
  ls_can_do_auto_soft_insert = 1;
  ls_allow_xor_operand_buffers(GetParam().level);
  const std::set<std::int32_t> kept(done.kept.begin(), done.kept.end());
  EXPECT_EQ(ls_keep_xor_operands(), static_cast<int>(kept.size()));
  EXPECT_EQ(soft_buffers(), kept);
  EXPECT_EQ(ls_keep_xor_operands(), 0) << "a second run finds nothing left";
  ls_calc_all_equations();
  ls_allow_xor_operand_buffers(1);
  ls_process();
  ls_can_do_auto_soft_insert = 0;
  expect_output_as_written(done, source);
  // A tri-state output's enable keeps its function too.
  if (done.enable == 0) return;
  ls_test::expect_equal(
      done.in, "enable", [&](ls_oracle::Evaluator& ev) { return ev.value(ls_source(done.data, 2)); },
      as_written(done, source, source.enable));
}

INSTANTIATE_TEST_SUITE_P(Cases, XorOperands, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<XorOpsCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// A project that forbids automatic buffers gets none.
class XorOperandsForbidden : public ls_test::Run {
 protected:
  XorOperandsForbidden() : Run(ls_test::kSlate) {}
};

TEST_F(XorOperandsForbidden, NoBufferWhereAutomaticBuffersAreOff) {
  XorOpsDesign d = build(kCases[0]);
  begin();
  ls_can_do_auto_soft_insert = 0;
  EXPECT_EQ(ls_keep_xor_operands(), 0);
  EXPECT_EQ(db_find_next_record(0, DBRT_SOFT), 0);
}

// The calculation counts the buffers it made, which a compile asks when the
// design does not fit; synthesised again with them turned off, it makes none.
class XorOperandsCounted : public ls_test::Run, public ::testing::WithParamInterface<bool> {
 protected:
  XorOperandsCounted() : Run(ls_test::kSlate) {}
};

TEST_P(XorOperandsCounted, TheCalculationCountsItsBuffersAndMakesNoneWhenTurnedOff) {
  const bool allowed = GetParam();
  XorOpsDesign d = build(kCases[0]);
  ASSERT_FALSE(d.kept.empty());
  begin();
  ls_can_do_auto_soft_insert = 1;
  ls_allow_xor_operand_buffers(allowed);
  ls_calc_all_equations();
  ls_allow_xor_operand_buffers(true);
  ls_can_do_auto_soft_insert = 0;
  EXPECT_EQ(ls_xor_operand_buffers_made, allowed ? static_cast<int>(d.kept.size()) : 0);
  EXPECT_EQ(db_find_next_record(0, DBRT_SOFT) != 0, allowed);
  ls_process();
}

INSTANTIATE_TEST_SUITE_P(AllowedOrNot, XorOperandsCounted, ::testing::Bool());

// The usual buffers' run counts the buffers Basalt's cascades would add,
// for the partitioner to weigh a run with them against a first that fits;
// where the macrocells have the XOR (Slate), or the parity reads few
// enough signals for the partitioner's rebuild, there are none.
struct CascadeCount {
  const char* name;
  int family;
  std::size_t inputs;  // of the parity beside a wide AND
  int level;
  int possible;  // ls_xor_cascade_buffers_possible
  int made;      // buffers the pass makes
};

class XorCascadesCounted : public ls_test::Run, public ::testing::WithParamInterface<CascadeCount> {
 protected:
  XorCascadesCounted() : Run(GetParam().family) {}
};

TEST_P(XorCascadesCounted, TheUsualBuffersCountTheCascadesTheyLeave) {
  const CascadeCount& c = GetParam();
  XorOpsDesign d;
  for (int k = 0; k < 24; ++k) d.in.push_back(ls_test::make_input());
  parity_of_many_beside_wide_and(&d, {}, c.inputs);
  d.out = make_gate(DBRT_OUTPUT, {d.data});
  begin();
  ls_can_do_auto_soft_insert = 1;
  ls_allow_xor_operand_buffers(c.level);
  EXPECT_EQ(ls_keep_xor_operands(), c.made);
  EXPECT_EQ(ls_xor_cascade_buffers_possible, c.possible);
  ls_allow_xor_operand_buffers(1);
  ls_can_do_auto_soft_insert = 0;
}

// A run starts with no parity operands counted: a multi-level run counts
// none, and the partitioner must not weigh the forms by what an earlier
// compile of the program counted.
class XorCountsOfARun : public ls_test::Run {};

TEST_F(XorCountsOfARun, StartAtNone) {
  ls_xor_operand_buffers_made = 2;
  ls_xor_cascade_buffers_possible = 3;
  ls_xor_wider_buffers_possible = 4;
  ls_xor_nested_buffers_possible = 5;
  ls_xor_shared_enable_buffers_beyond = 6;
  ls_xor_comparison_buffers_possible = 7;
  begin();
  EXPECT_EQ(ls_xor_operand_buffers_made, 0);
  EXPECT_EQ(ls_xor_cascade_buffers_possible, 0);
  EXPECT_EQ(ls_xor_wider_buffers_possible, 0);
  EXPECT_EQ(ls_xor_nested_buffers_possible, 0);
  EXPECT_EQ(ls_xor_shared_enable_buffers_beyond, 0);
  EXPECT_EQ(ls_xor_comparison_buffers_possible, 0);
}

// An XOR tree read by an output enable and by the output's data becomes a
// buffer; where it reads more signals than the partitioner's rebuild
// takes, the buffer is counted, for the partitioner to weigh the design
// flattened against it.  A tree of 15 signals read by the enable alone,
// larger than a cell, stays flattened and is not counted; a shared one of
// 7 signals is rebuilt as a cascade, and is not counted either.
struct SharedEnableCount {
  const char* name;
  bool wide;    // the parity of seven XOR an AND of eight, else the parity of seven alone
  bool drives;  // the output's data is the parity too
  int made;     // buffers the pass makes
  int beyond;   // ls_xor_shared_enable_buffers_beyond
};

class XorSharedEnablesCounted : public ls_test::Run, public ::testing::WithParamInterface<SharedEnableCount> {
 protected:
  XorSharedEnablesCounted() : Run(ls_test::kRidge) {}
};

TEST_P(XorSharedEnablesCounted, SharedTreesBeyondTheRebuildAreCounted) {
  const SharedEnableCount& c = GetParam();
  XorOpsDesign d;
  for (int k = 0; k < 24; ++k) d.in.push_back(ls_test::make_input());
  const std::int32_t seven = chain(DBRT_XOR, d.in, 0, 7);
  enabled_by(&d, c.wide ? make_gate(DBRT_XOR, {seven, chain(DBRT_AND2, d.in, 8, 8)}) : seven, c.drives);
  d.out = make_gate(DBRT_OUTPUT, {d.data});
  begin();
  ls_can_do_auto_soft_insert = 1;
  ls_allow_xor_operand_buffers(1);
  EXPECT_EQ(ls_keep_xor_operands(), c.made);
  EXPECT_EQ(ls_xor_shared_enable_buffers_beyond, c.beyond);
  ls_can_do_auto_soft_insert = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, XorSharedEnablesCounted,
                         ::testing::Values(SharedEnableCount{"wide_shared", true, true, 1, 1},
                                           SharedEnableCount{"wide_enable_alone", true, false, 0, 0},
                                           SharedEnableCount{"seven_shared", false, true, 1, 0}),
                         [](const ::testing::TestParamInfo<SharedEnableCount>& i) {
                           return std::string(i.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(
    Cases, XorCascadesCounted,
    ::testing::Values(CascadeCount{"basalt_sixteen_usual", ls_test::kBasalt, 16, 1, 7, 1},
                      CascadeCount{"basalt_sixteen_cascades", ls_test::kBasalt, 16, 3, 7, 8},
                      CascadeCount{"basalt_six_usual", ls_test::kBasalt, 6, 1, 0, 1},
                      CascadeCount{"slate_sixteen_usual", ls_test::kSlate, 16, 1, 0, 1}),
    [](const ::testing::TestParamInfo<CascadeCount>& i) { return std::string(i.param.name); });

// The usual buffers' run counts the buffers every tree's buffers (level
// 2) would make otherwise, for the partitioner to run level 2 only where
// the two differ: a parity of three gates over 14 signals, which level 1
// leaves to the partitioner, counts its three; a parity of wide gates
// (both levels keep the same two) and parities of signals alone, within
// the rebuild or beyond it, count none.  A shared comparison of words is
// counted among them and on its own too, for the partitioner to weigh
// every tree's buffers without it.
struct WiderCount {
  const char* name;
  int family;
  std::function<void(XorOpsDesign*)> build;
  int possible;         // ls_xor_wider_buffers_possible
  int comparisons = 0;  // ls_xor_comparison_buffers_possible
};
void PrintTo(const WiderCount& c, std::ostream* os) { *os << c.name; }

class XorWiderCounted : public ls_test::Run, public ::testing::WithParamInterface<WiderCount> {
 protected:
  XorWiderCounted() : Run(GetParam().family) {}
};

TEST_P(XorWiderCounted, TheUsualBuffersCountWhatEveryTreesBuffersChange) {
  XorOpsDesign d;
  for (int k = 0; k < 24; ++k) d.in.push_back(ls_test::make_input());
  GetParam().build(&d);
  d.out = make_gate(DBRT_OUTPUT, {d.data});
  begin();
  ls_can_do_auto_soft_insert = 1;
  ls_allow_xor_operand_buffers(1);
  ls_keep_xor_operands();
  EXPECT_EQ(ls_xor_wider_buffers_possible, GetParam().possible);
  EXPECT_EQ(ls_xor_comparison_buffers_possible, GetParam().comparisons);
  ls_can_do_auto_soft_insert = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XorWiderCounted,
    ::testing::Values(WiderCount{"narrow_three_gates_ridge", ls_test::kRidge,
                                 [](XorOpsDesign* d) { narrow_parity_of_three_gates(d); }, 3},
                      WiderCount{"narrow_three_gates_slate", ls_test::kSlate,
                                 [](XorOpsDesign* d) { narrow_parity_of_three_gates(d); }, 3},
                      WiderCount{"wide_gates_ridge", ls_test::kRidge, parity_of_wide_gates, 0},
                      WiderCount{"signals_alone_ridge", ls_test::kRidge,
                                 [](XorOpsDesign* d) { d->data = chain(DBRT_XOR, d->in, 0, 15); }, 0},
                      // Six signals: within the partitioner's rebuild, and level 2 makes
                      // no buffer of its gates either.
                      WiderCount{"narrow_signals_alone_ridge", ls_test::kRidge,
                                 [](XorOpsDesign* d) { d->data = chain(DBRT_XOR, d->in, 0, 6); }, 0},
                      WiderCount{"inequality_two_gates_basalt", ls_test::kBasalt,
                                 [](XorOpsDesign* d) { words_unequal(d, 4, true, true); }, 1, 1},
                      WiderCount{"inequality_two_gates_ridge", ls_test::kRidge,
                                 [](XorOpsDesign* d) { words_unequal(d, 4, true, true); }, 0, 0}),
    [](const ::testing::TestParamInfo<WiderCount>& i) { return std::string(i.param.name); });

// The usual buffers' run counts the parities of parities that every
// tree's buffers keep, for a refusal to go on to that run on Ridge and
// Slate too; where the outer tree cancels most of the parity's operands
// there are none.
struct NestedCount {
  const char* name;
  std::size_t beside, again;  // of parity_of_a_parity
  int possible;               // ls_xor_nested_buffers_possible
};

class XorNestedCounted : public ls_test::Run, public ::testing::WithParamInterface<NestedCount> {
 protected:
  XorNestedCounted() : Run(ls_test::kRidge) {}
};

TEST_P(XorNestedCounted, TheUsualBuffersCountTheParitiesOfParities) {
  XorOpsDesign d;
  for (int k = 0; k < 24; ++k) d.in.push_back(ls_test::make_input());
  parity_of_a_parity(&d, GetParam().beside, GetParam().again);
  d.out = make_gate(DBRT_OUTPUT, {d.data});
  begin();
  ls_can_do_auto_soft_insert = 1;
  ls_allow_xor_operand_buffers(1);
  EXPECT_EQ(ls_keep_xor_operands(), 0);
  EXPECT_EQ(ls_xor_nested_buffers_possible, GetParam().possible);
  ls_can_do_auto_soft_insert = 0;
}

INSTANTIATE_TEST_SUITE_P(Cases, XorNestedCounted,
                         ::testing::Values(NestedCount{"seven_beside", 7, 0, 1}, NestedCount{"four_again", 1, 4, 0}),
                         [](const ::testing::TestParamInfo<NestedCount>& i) { return std::string(i.param.name); });

}  // namespace

// Deep logic that several inputs read, kept as buffers where the compile
// asks for it: which gates become SOFT buffers, that every run counts
// them, and that the output keeps its function through the calculation.
struct SharedCase {
  const char* name;
  int family;
  // Builds the design on 24 inputs; fills the gates expected kept.
  std::function<void(XorOpsDesign*)> build;
};

// An OR of `n` ANDs of two inputs from i0 (n product terms, 2^n for its
// complement).
std::int32_t or_of_pairs(XorOpsDesign* d, std::size_t n) {
  std::vector<std::int32_t> pairs;
  for (std::size_t k = 0; k < n; ++k) pairs.push_back(make_gate(DBRT_AND2, {d->in[2 * k], d->in[2 * k + 1]}));
  return chain(DBRT_OR2, pairs, 0, n);
}

// (w & i16) # (!w & i17): w read by two gates, once inverted.
void read_twice(XorOpsDesign* d, std::int32_t w) {
  d->data = make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {w, d->in[16]}),
                                 make_gate(DBRT_AND2, {make_gate(DBRT_NOT, {w}), d->in[17]})});
}

const SharedCase kSharedCases[] = {
    {"an OR of eight pairs read twice on Slate", ls_test::kSlate,
     [](XorOpsDesign* d) {
       const std::int32_t w = or_of_pairs(d, 8);
       read_twice(d, w);
       d->kept = {w};
     }},
    {"an OR of eight pairs read twice on Basalt", ls_test::kBasalt,
     [](XorOpsDesign* d) {
       const std::int32_t w = or_of_pairs(d, 8);
       read_twice(d, w);
       d->kept = {w};
     }},
    {"a parity of four read twice", ls_test::kRidge,
     [](XorOpsDesign* d) {
       const std::int32_t p = chain(DBRT_XOR, d->in, 0, 4);
       read_twice(d, p);
       d->kept = {p};
     }},
    // Three product terms: copied into its readers, no cell of its own.
    {"a narrow OR read twice stays flattened", ls_test::kSlate,
     [](XorOpsDesign* d) { read_twice(d, or_of_pairs(d, 3)); }},
    // One reader: nothing is copied.
    {"a wide OR read once stays flattened", ls_test::kSlate,
     [](XorOpsDesign* d) {
       d->data = make_gate(DBRT_OR2, {make_gate(DBRT_AND2, {or_of_pairs(d, 8), d->in[16]}), d->in[17]});
     }},
};

XorOpsDesign build_shared(const SharedCase& c) {
  XorOpsDesign d;
  for (int k = 0; k < 24; ++k) d.in.push_back(ls_test::make_input());
  c.build(&d);
  d.out = make_gate(DBRT_OUTPUT, {d.data});
  return d;
}

class SharedLogic : public ls_test::Run, public ::testing::WithParamInterface<std::tuple<SharedCase, bool>> {
 protected:
  SharedLogic() : Run(std::get<0>(GetParam()).family) {}
};

TEST_P(SharedLogic, WideLogicReadTwiceBecomesABufferWhereAllowed) {
  const auto& [c, allowed] = GetParam();
  XorOpsDesign done = build_shared(c);
  XorOpsDesign source = build_shared(c);
  db_change_type(source.out, DBRT_WIRE);
  begin();
  ls_can_do_auto_soft_insert = 1;
  ls_allow_shared_logic_buffers(allowed);
  const std::set<std::int32_t> kept(done.kept.begin(), done.kept.end());
  EXPECT_EQ(ls_keep_shared_logic(), allowed ? static_cast<int>(kept.size()) : 0);
  EXPECT_EQ(ls_shared_logic_buffers_possible, static_cast<int>(kept.size())) << "counted either way";
  EXPECT_EQ(soft_buffers(), allowed ? kept : std::set<std::int32_t>{});
  ls_calc_all_equations();
  ls_allow_shared_logic_buffers(false);
  ls_process();
  ls_can_do_auto_soft_insert = 0;
  expect_output_as_written(done, source);
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedLogic, ::testing::Combine(::testing::ValuesIn(kSharedCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SharedCase, bool>>& i) {
                           std::string n = std::get<0>(i.param).name;
                           for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n + (std::get<1>(i.param) ? "_allowed" : "_counted");
                         });

// A project that forbids automatic buffers gets none, and counts none.
TEST_F(XorOperandsForbidden, NoSharedLogicBufferWhereAutomaticBuffersAreOff) {
  XorOpsDesign d = build_shared(kSharedCases[0]);
  begin();
  ls_can_do_auto_soft_insert = 0;
  ls_allow_shared_logic_buffers(true);
  EXPECT_EQ(ls_keep_shared_logic(), 0);
  ls_allow_shared_logic_buffers(false);
  EXPECT_EQ(ls_shared_logic_buffers_possible, 0);
  EXPECT_EQ(db_find_next_record(0, DBRT_SOFT), 0);
}
