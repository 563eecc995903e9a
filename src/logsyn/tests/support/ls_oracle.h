// The oracle of the synthesis tests: evaluates the logic of the compiler
// database (gates, buffers, tri-state and open-drain buffers as their data,
// states as their product terms, source EQUATION token lists, DB_EQUATION
// and PTERM records, an expander PTERM named by a factor as its complement
// when negated, macrocell XOR pairs, logic cells as the XOR of their first
// two input equations, look-up-table cells by their masks over the cells on
// their inputs as their carry, sum, counter, synchronous-clear and cascade
// modes wire them) at an assignment of chosen cut points, and
// compares two functions over every assignment up to 16 inputs and on random
// assignments beyond.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "logsyn/ls.h"

namespace ls_oracle {

class Evaluator {
 public:
  // The records whose values are free (pins, registers, states).
  explicit Evaluator(std::vector<std::int32_t> inputs);

  const std::vector<std::int32_t>& inputs() const { return inputs_; }
  // Input k takes bit k of `bits` (only the first 64 inputs).
  void set_bits(std::uint64_t bits);
  void set_input(std::size_t k, bool value);

  // The value of a signed database id (1 and -1 the constants).
  bool value(std::int32_t id);
  // The value of an equation token list (operands, 2 AND, 3 OR, 4 XOR, the
  // inverted operators -2, -3, -4, parentheses, prefix 7 and postfix 8 NOT).
  bool tokens(const std::int32_t* list);
  // The value of an expression of the working store, its factors read
  // through the factor table; factors from nfactors on name terms of
  // `expanders`.
  bool expr(const ls_expr* e, const ls_expr* expanders = nullptr);
  // The value of a fit: first XOR second expression, each with its expanders.
  bool fit(const ls_expr* e1, const ls_expr* x1, const ls_expr* e2, const ls_expr* x2);

  // The failures met (a cut point not listed, a loop); empty when none.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  bool factor(int f, const ls_expr* expanders);
  bool record(std::int32_t id);
  void fail(const std::string& text);

  std::vector<std::int32_t> inputs_;
  std::unordered_map<std::int32_t, bool> input_value_;
  std::unordered_map<std::int32_t, std::pair<std::uint64_t, int>> memo_;  // generation, value or -1
  std::uint64_t generation_ = 1;
  std::vector<std::string> errors_;
};

// The value a cell's XOR pair (its sources 0 and 1, an absent one 0) computes.
bool pair(Evaluator& ev, std::int32_t id);
// The value of input equation `slot` of a logic cell (RDF); an unused slot
// (id 0) is VCC.
bool cell_input(Evaluator& ev, std::int32_t cell, int slot);
// Whether the cell is a look-up-table cell: it has a mask or a cell input.
bool is_lut_cell(std::int32_t cell);
// What a cell computes for its register or pin, read from the record
// alone: a look-up-table cell's mask entry for the values of the cells on
// its four positions (bit x0 + 2x1 + 4x2 + 8x3, an unused position high);
// a carry cell's carry from the low byte over a, b and the carry-in (its
// `lender`); a sum cell's entry with the carry-in of its carry partner
// inverted on position 2; a counter cell's load data (c) while its load
// (d) is low, else the high byte over a, its own register output inverted
// and the carry-in; 0 when a synchronous clear (b) is low; ANDed with the
// output of a cascade cell before it.  Otherwise the XOR of its first two
// input equations.  A look-up-table cell read as a signal gives the same
// value.
bool cell_data(Evaluator& ev, std::int32_t cell);

using Function = std::function<bool(Evaluator&)>;

// The first assignment (as input bits, for at most 64 inputs) on which the
// two functions differ, or none.  Every assignment up to 16 inputs, else
// `samples` pseudo-random ones from a fixed seed.
std::optional<std::uint64_t> find_difference(Evaluator& ev, const Function& a, const Function& b,
                                             int samples = 4096);

}  // namespace ls_oracle
