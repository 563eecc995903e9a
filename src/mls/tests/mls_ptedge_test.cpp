// Product-term mapping of networks at the edges of what designs bring:
// combinational loops through expanders and soft buffers, a gate read in
// both polarities by pins only, a user expander over an XOR, a register
// clocking itself.  Each runs through the whole stage on the product-term
// parts (a few on the look-up-table parts): the run ends without an
// internal error, and, where the oracle can follow, the cells written back
// compute what the network read does.

#include <string>
#include <vector>

#include "database/db.h"
#include "mls/mls_pt.h"
#include "mls_testenv.h"

namespace {

// A design as records: a source names a pin (`pin(k)`), a record of the
// list (`rec(k)`, a later one closing a loop), or a constant; negative
// for an inverted use.
struct Source {
  enum Kind { kPin, kRecord, kConstant } kind;
  int index;  // the pin or record, or the constant id
  bool inverted;
  Source operator-() const { return {kind, index, !inverted}; }
};
Source pin(int k) { return {Source::kPin, k, false}; }
Source rec(int k) { return {Source::kRecord, k, false}; }
Source constant(int id) { return {Source::kConstant, id, false}; }

struct Record {
  std::int32_t type;
  std::vector<Source> sources;
};

struct Design {
  const char* name;
  int pins;
  std::vector<Record> records;
  std::vector<Source> outputs;
  // false: a loop the oracle cannot cut alike in both models (one only
  // through expanders, which have no cell, or one whose cut cell holds the
  // complement of the record it implements), or a register the mapping
  // reduces for what it can never do, which the oracle's free registers do
  // not know.
  bool oracle = true;
};

void PrintTo(const Design& d, std::ostream* os) { *os << d.name; }

class PtEdge : public mls_test::Run, public ::testing::WithParamInterface<std::tuple<Design, int>> {
 protected:
  PtEdge() : mls_test::Run(std::get<1>(GetParam())) {}

  // The design's records, pins first, and its output pins.
  void build(const Design& d) {
    std::vector<std::int32_t> pins, ids;
    for (int k = 0; k < d.pins; ++k) pins.push_back(mls_test::make_input("i" + std::to_string(k)));
    for (const Record& r : d.records)
      ids.push_back(ls_test::make_gate(r.type, std::vector<std::int32_t>(r.sources.size(), 0)));
    auto id_of = [&](const Source& s) {
      const std::int32_t id =
          s.kind == Source::kPin ? pins[s.index] : s.kind == Source::kRecord ? ids[s.index] : s.index;
      return s.inverted ? -id : id;
    };
    for (std::size_t k = 0; k < d.records.size(); ++k)
      for (std::size_t i = 0; i < d.records[k].sources.size(); ++i)
        *db_source(db_ptr(ids[k]), static_cast<int>(i)) = id_of(d.records[k].sources[i]);
    for (std::size_t k = 0; k < d.outputs.size(); ++k)
      mls_test::make_output(id_of(d.outputs[k]), "o" + std::to_string(k));
  }
};

TEST_P(PtEdge, TheStageEndsAndTheCellsKeepTheLogic) {
  const Design& d = std::get<0>(GetParam());
  build(d);
  if (d.oracle) mls_test::watch_steps({}, false, 9, 12);
  EXPECT_TRUE(run_stage()) << testing::PrintToString(messages());
  EXPECT_EQ(count(MLS_I_INTERNAL), 0);
  EXPECT_EQ(mls_number_of_errors_reported, 0) << testing::PrintToString(messages());
  if (!d.oracle) return;
  for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
  ASSERT_NE(mls_test::read_model(), nullptr);
  auto model = mls_eval::cell_model(mls_eval::free_storage());
  EXPECT_EQ(mls_eval::compare(*mls_test::read_model(), *model, 256, 12), "");
  EXPECT_TRUE(model->errors().empty()) << model->errors().front();
  mls_test::stop_watching();
}

// Found by the synthesis fuzz target; the pins read the last records.
const Design kDesigns[] = {
    // An expander reading its own output drives a register's data input:
    // the limits set along the single-input chain below the register met
    // the expander again and again.
    {"expander_loop_into_a_register", 1,
     {{DBRT_EXP, {rec(0)}}, {DBRT_DFFE, {-rec(0), constant(0), pin(0), constant(1), constant(1), constant(1)}}},
     {rec(1)},
     false},
    // A gate read by one pin directly and by another through a soft buffer
    // in the other polarity: its complemented twin had no reader.
    {"gate_read_in_both_polarities_by_pins", 2,
     {{DBRT_SOFT, {-rec(1), constant(0)}}, {DBRT_AND2, {-pin(0), -pin(1)}}},
     {rec(1), rec(0)}},
    // A loop through a gate and an expander, the gate cut: the pin's buffer
    // of the second expander computes what the cut gate does.
    {"loop_cut_equal_to_a_pin_buffer", 1,
     {{DBRT_AND2, {constant(1), -rec(3)}},
      {DBRT_EXP, {-rec(0)}},
      {DBRT_OR2, {-rec(1), pin(0)}},
      {DBRT_EXP, {-rec(0)}},
      {DBRT_WIRE, {pin(0)}},
      {DBRT_WIRE, {pin(0)}}},
     {rec(5), rec(4), rec(3), rec(2)},
     false},
    // A user expander over an XOR (of another expander and a pin) becomes
    // a soft macrocell while its kernel is fitted; a pin reads it, and an OR
    // of another pin reads it inverted.
    {"expander_over_an_xor", 2,
     {{DBRT_EXP, {pin(0)}}, {DBRT_XOR, {-rec(0), -pin(1)}}, {DBRT_EXP, {rec(1)}}, {DBRT_OR2, {-rec(2), pin(0)}}},
     {rec(3), rec(2), rec(1), rec(0)}},
    // A loop through two expanders and a soft buffer: the soft macrocell's
    // one product term reads an expander and must stay a macrocell.
    {"soft_buffer_between_expanders_in_a_loop", 1,
     {{DBRT_EXP, {-rec(2)}}, {DBRT_EXP, {rec(0)}}, {DBRT_SOFT, {-rec(1), constant(0)}}, {DBRT_OR2, {rec(2), pin(0)}}},
     {rec(3), rec(2), rec(1), rec(0)},
     false},
    // A T flip-flop clocking itself (so it never leaves the 0 it starts
    // in), whose second XOR input (which state-machine synthesis writes) is
    // its own complement and whose enable reads it: reduced to GND while it
    // is fitted, it and its enable are left read by nothing but themselves
    // until the next collection.
    {"register_reduced_while_clocking_itself", 2,
     {{DBRT_NOR2, {pin(0), -rec(1)}}, {DBRT_TFFE, {pin(1), -rec(1), rec(1), pin(1), constant(1), -rec(0)}}},
     {rec(1), rec(0)},
     false},
    // A gate in a loop of its own (cut there, a hard macrocell of one
    // input) read through a NAND by a JK flip-flop: the cut is implemented
    // by the flip-flop's data sum, which must then be a macrocell of its
    // own for the cut's product term to read it.
    {"loop_cut_implemented_by_a_register_data_sum", 1,
     {{DBRT_AND2, {-rec(0), -rec(1)}},
      {DBRT_NAND2, {-rec(0), -rec(3)}},
      {DBRT_CARRY, {-rec(6)}},
      {DBRT_CARRY, {-rec(6)}},
      {DBRT_CARRY, {-rec(6)}},
      {DBRT_AND2, {rec(4), constant(0)}},
      {DBRT_JKFFE, {-rec(1), rec(1), rec(4), constant(0), constant(0), constant(0)}}},
     {rec(6), rec(5), rec(4), rec(3)},
     false},
    // A gate in a loop through a hard buffer, which a pin reads inverted;
    // another pin's buffer computes the gate and a latch's enable reads the
    // gate inverted.  Once mapped, both pins read that buffer, one inverted:
    // the inverted pin reads the buffer's cell as an input, while a copy of
    // the buffer for it read the same sum as the original, two cells
    // sharing one sum, which the write-back cannot write (mlsptdb 242).  The
    // oracle does not follow the TRI with a second input and no enable.
    {"pin_buffer_read_inverted_by_another_pin", 3,
     {{DBRT_NAND2, {-rec(5), -rec(3)}},
      {DBRT_XNOR, {rec(0), rec(4)}},
      {DBRT_LATCH, {constant(1), constant(0), -rec(1)}},
      {DBRT_GLOBAL, {-rec(1), constant(0)}},
      {DBRT_TRI, {pin(2), -pin(1), constant(0)}},
      {DBRT_NAND2, {constant(0), constant(0)}}},
     {rec(4), rec(3), rec(2)},
     false},
    // Three T flip-flops and an SR flip-flop reading one another, one T
    // flip-flop toggling by its own complement: reduced once mapped, it was
    // deleted as soon as its last reader moved to its replacement, and that
    // freed the data XOR only it read while the XOR, which reads it in turn,
    // was still being rewritten.
    {"register_reduced_in_a_loop_with_its_data_xor", 1,
     {{DBRT_NOR2, {rec(2), -pin(0)}},
      {DBRT_TFFE, {-rec(1), rec(2), -pin(0), rec(2), -rec(0), -rec(5)}},
      {DBRT_TFFE, {rec(0), -rec(3), -pin(0), pin(0), -pin(0), rec(1)}},
      {DBRT_SRFFE, {-rec(4), pin(0), -pin(0), rec(1), -rec(2), pin(0)}},
      {DBRT_XOR, {-pin(0), constant(0)}},
      {DBRT_TFFE, {-rec(1), rec(2), -pin(0), constant(0), constant(0), constant(0)}}},
     {rec(5)},
     false},
    // A T flip-flop whose second XOR input (as state-machine synthesis
    // writes one) and preset read one product term: the preset's sum,
    // fitted as a root of its own, was given a sum over it for the data
    // XOR, a sum nested in a sum (mlspstmp 956).
    {"register_data_xor_and_preset_sharing_a_product_term", 3,
     {{DBRT_AND2, {pin(0), pin(1)}},
      {DBRT_TFFE, {pin(2), rec(0), pin(2), constant(1), rec(0), constant(1)}}},
     {rec(1)}},
    // A gate in a loop through two GLOBALs fed by logic, read by pins in
    // both polarities: the gate cuts the loop, and its single fanins lead
    // back to itself, so its macrocell reads its own output; the GLOBAL
    // between them was left as a product term no cell implements (mlspstmp
    // 956).
    {"loop_of_globals_closing_on_its_cut", 1,
     {{DBRT_GLOBAL, {rec(1), constant(1)}},
      {DBRT_AND2, {constant(1), rec(2)}},
      {DBRT_GLOBAL, {rec(0), constant(1)}},
      {DBRT_AND2, {rec(1), constant(1)}},
      {DBRT_AND2, {-rec(1), constant(1)}}},
     {rec(4), rec(3)},
     false},
    // A gate in a loop through three soft buffers, two of them driving pins:
    // each buffer's input is replaced by another that is replaced in turn,
    // and a pin buffer given a copy of the first replacement (still marked
    // replaced, standing for itself) hung the compile.
    {"loop_of_soft_buffers_read_through_replaced_product_terms", 1,
     {{DBRT_AND2, {rec(3), pin(0)}},
      {DBRT_SOFT, {rec(2), constant(1)}},
      {DBRT_SOFT, {rec(0), constant(1)}},
      {DBRT_SOFT, {rec(1), constant(1)}},
      {DBRT_AND2, {rec(1), constant(1)}}},
     {rec(4), rec(3)},
     false},
    // A GLOBAL fed by an expander of a register, read by a pin and by the
    // XOR feeding the register's data: the XOR's sum, mapped through the
    // shared GLOBAL, was given a copy of the GLOBAL, a buffer between the
    // sum and its product term (mlspstmp 1863).
    {"global_of_an_expander_into_a_register_data_xor", 2,
     {{DBRT_GLOBAL, {rec(1), constant(0)}},
      {DBRT_EXP, {rec(3)}},
      {DBRT_XOR, {rec(0), pin(0)}},
      {DBRT_DFFE, {rec(2), constant(0), pin(1), constant(1), constant(1), constant(1)}}},
     {rec(3), rec(2), rec(1), rec(0)}},
    // An XOR reading itself and itself through a GLOBAL, under an expander:
    // reduced while the expander's kernel is fitted, it is still read by
    // itself and the pins when the GLOBAL takes its replacement (mlsxpdr
    // 250).
    {"xor_reading_itself_through_a_global_under_an_expander", 1,
     {{DBRT_EXP, {rec(1)}},
      {DBRT_XOR, {rec(2), rec(1)}},
      {DBRT_GLOBAL, {rec(1), constant(1)}},
      {DBRT_AND2, {rec(0), pin(0)}},
      {DBRT_AND2, {constant(1), constant(1)}}},
     {rec(4), rec(3), rec(2), rec(1)},
     false},
    // A latch reading a soft buffer that a pin's XOR reads too; the other
    // latch always enabled and holding its own output: the first latch's
    // data took the soft buffer's sum, one sum in two cells (mlspstmp 577).
    {"latch_reading_a_soft_buffer_a_pin_reads_too", 1,
     {{DBRT_LATCH, {rec(1), constant(0), pin(0)}},
      {DBRT_SOFT, {rec(2), constant(1)}},
      {DBRT_AND2, {rec(4), rec(0)}},
      {DBRT_XOR, {rec(4), rec(1)}},
      {DBRT_LATCH, {rec(4), constant(0), constant(1)}}},
     {rec(4), rec(3)},
     false},
    // A soft buffer reading inverted a GLOBAL of another soft buffer: the
    // mapping reaches the inner buffer's sum through the GLOBAL and a
    // one-input gate replaced in the polarity its complemented fit delivers,
    // and the reading buffer took that sum one inversion off (mlspstmp 578,
    // found in a loop through a GLOBAL and a soft buffer).
    {"soft_buffer_reading_a_global_of_a_soft_buffer_inverted", 2,
     {{DBRT_AND2, {pin(0), pin(1)}},
      {DBRT_SOFT, {rec(0), constant(0)}},
      {DBRT_GLOBAL, {rec(1), constant(0)}},
      {DBRT_SOFT, {-rec(2), constant(0)}},
      {DBRT_AND2, {rec(3), pin(0)}}},
     {rec(4), rec(3)}},
    // A loop through a soft buffer whose cut two pins read, beside a NOT
    // reading itself: the soft buffer, delivered complemented, implements
    // both pin drivers; it was no root, so its term never took its
    // polarity, and the second pin driver's copy of it lost that polarity
    // too (mlspstmp 578).
    {"loop_through_a_soft_buffer_implementing_two_pin_drivers", 1,
     {{DBRT_OR4, {constant(-1), constant(-1), constant(-1), -rec(3)}},
      {DBRT_NOT, {rec(1)}},
      {DBRT_AND2, {rec(5), rec(0)}},
      {DBRT_SOFT, {rec(2), constant(1)}},
      {DBRT_AND2, {constant(1), rec(0)}},
      {DBRT_AND3, {constant(1), rec(1), constant(1)}},
      {DBRT_AND2, {constant(1), rec(0)}}},
     {rec(6), rec(5), rec(4)},
     false},
    // A latch enabled by a product term of a pin and an expander that a pin
    // reads too: the enable's soft macrocell was made an expander, which
    // left the latch's enable reading a product term (mlspstmp 398).
    {"latch_enabled_by_a_product_term_with_an_expander", 2,
     {{DBRT_AND2, {pin(0), rec(1)}},
      {DBRT_EXP, {pin(1)}},
      {DBRT_LATCH, {constant(1), constant(0), -rec(0)}}},
     {rec(2), rec(1)}},
    // An expander of the complement of another over a GLOBAL, read
    // complemented by an XOR and plain by a gate, the inner one read by a
    // pin: the XOR's sum was given a copy of the outer expander's product
    // term that still read the inner expander plain, which the write-back
    // cannot write (mlsdb 92).
    {"expander_of_an_expander_read_complemented_by_an_xor", 2,
     {{DBRT_XOR, {-rec(1), pin(1)}},
      {DBRT_EXP, {-rec(3)}},
      {DBRT_GLOBAL, {pin(0), constant(0)}},
      {DBRT_EXP, {rec(2)}},
      {DBRT_AND2, {rec(1), pin(1)}}},
     {rec(0), rec(4), rec(3)}},
    // A loop through an OR that reads its own complement, beside a register
    // clocked by logic of the loop whose second XOR input reads it too: the
    // loop's cut, a soft macrocell of one product term, was made an
    // expander, which reads itself and has no cell (mlsdb 96).
    {"loop_cut_absorbable_as_an_expander", 1,
     {{DBRT_EXP, {rec(1)}},
      {DBRT_DFFE, {constant(-1), rec(3), rec(6), constant(1), constant(1), constant(1)}},
      {DBRT_OR4, {rec(0), constant(-1), constant(-1), rec(4)}},
      {DBRT_OR4, {constant(-1), constant(-1), rec(5), rec(4)}},
      {DBRT_OR4, {constant(-1), constant(-1), -rec(2), constant(-1)}},
      {DBRT_SOFT, {rec(6), constant(0)}},
      {DBRT_OR4, {constant(-1), rec(2), pin(0), constant(-1)}},
      {DBRT_AND2, {constant(-1), constant(1)}},
      {DBRT_AND3, {constant(1), constant(1), constant(1)}},
      {DBRT_WIRE, {rec(3)}},
      {DBRT_AND2, {constant(0), constant(0)}}},
     {rec(10), rec(9), rec(8), rec(7)},
     false},
    // A register always preset, enabled by its own complement, whose data
    // XOR reads a gate a pin's soft buffer reads inverted: reduced while it
    // is fitted, it leaves the gate fitted for an XOR that has gone, in the
    // polarity the pin's buffer cannot take (mlsfit 213).
    {"register_reduced_leaving_its_data_gate_fitted", 2,
     {{DBRT_AND3, {constant(1), pin(0), -rec(1)}},
      {DBRT_DFFE, {-rec(0), pin(0), pin(1), rec(2), constant(-1), -rec(1)}},
      {DBRT_OR2, {rec(2), constant(-1)}},
      {DBRT_SOFT, {rec(0), constant(0)}},
      {DBRT_OR4, {constant(1), constant(1), constant(1), constant(0)}}},
     {rec(4), rec(3), rec(2), rec(1)},
     false},
    // A loop of gates each passing the next one's value, three of them read
    // by pins: the pin drivers, each a wire of the next, were replaced by
    // one another round the loop, and the term update went round for ever.
    {"loop_of_pin_drivers_each_a_wire_of_the_next", 1,
     {{DBRT_OR2, {constant(1), rec(2)}},
      {DBRT_OR4, {constant(1), rec(4), constant(1), constant(1)}},
      {DBRT_AND2, {rec(0), rec(4)}},
      {DBRT_AND2, {rec(1), rec(2)}},
      {DBRT_AND2, {constant(1), rec(3)}},
      {DBRT_OR4, {constant(0), constant(0), constant(0), constant(0)}}},
     {rec(5), rec(4), rec(3), rec(2)},
     false},
    // Loops through an expander and a gate reading itself, a register
    // clocked by one of them: the gate reading itself, a root reduced to a
    // constant while it was fitted, stayed in the list read by itself and
    // was taken for a root never mapped (mlspstmp 1090).
    {"root_reduced_while_reading_itself", 1,
     {{DBRT_EXP, {rec(4)}},
      {DBRT_AND3, {-rec(3), constant(1), rec(1)}},
      {DBRT_OR2, {rec(1), rec(5)}},
      {DBRT_OR4, {constant(-1), constant(-1), -rec(5), rec(2)}},
      {DBRT_AND2, {rec(5), rec(3)}},
      {DBRT_AND3, {constant(0), rec(3), rec(0)}},
      {DBRT_NOT, {constant(1)}},
      {DBRT_DFFE, {constant(1), rec(2), rec(5), constant(1), constant(0), constant(0)}},
      {DBRT_AND2, {constant(1), constant(1)}},
      {DBRT_AND2, {constant(1), rec(5)}}},
     {rec(9), rec(8), rec(7), rec(6)},
     false},
    // An XOR reading itself and a soft buffer of itself, which a register's
    // data and an XNOR read: reduced to a constant while the register is
    // fitted, it leaves the XNOR one live term, which the XNOR's fit as an
    // XOR could not take (mlsfit 49).
    {"xnor_left_with_one_term_by_a_reduced_loop", 1,
     {{DBRT_SOFT, {rec(4), constant(1)}},
      {DBRT_OR4, {rec(4), rec(1), constant(-1), constant(-1)}},
      {DBRT_AND2, {rec(5), rec(0)}},
      {DBRT_DFFE, {rec(2), constant(1), rec(1), constant(1), constant(1), constant(1)}},
      {DBRT_XOR, {rec(0), rec(4)}},
      {DBRT_AND2, {rec(3), constant(1)}},
      {DBRT_XNOR, {rec(2), rec(0)}}},
     {rec(6), rec(5), rec(4), rec(3)},
     false},
    // A loop through expanders, soft buffers, a GLOBAL and a wire: a soft
    // macrocell passing one literal, read plain by a product term and
    // complemented by a pin's soft buffer, was made an expander, which left
    // the buffer reading a product term complemented (mlspstmp 578).
    {"macrocell_a_soft_buffer_reads_complemented", 1,
     {{DBRT_WIRE, {-rec(1)}},
      {DBRT_SOFT, {rec(3), constant(0)}},
      {DBRT_GLOBAL, {-rec(0), constant(0)}},
      {DBRT_EXP, {-rec(4)}},
      {DBRT_EXP, {rec(0)}},
      {DBRT_SOFT, {rec(2), constant(0)}},
      {DBRT_EXP, {rec(5)}},
      {DBRT_XNOR, {rec(5), constant(0)}},
      {DBRT_NOT, {constant(0)}}},
     {rec(8), rec(7), rec(6), rec(5)},
     false},
    // A register whose second XOR input is a GLOBAL of a product term of a
    // pin and the register: the GLOBAL, delivered complemented, gave the
    // register its sum with its polarity counted twice, a data input read
    // complemented (mlspstmp 1958).
    {"register_second_input_a_global_of_its_own_product_term", 2,
     {{DBRT_GLOBAL, {rec(1), constant(0)}},
      {DBRT_AND3, {pin(1), constant(1), rec(2)}},
      {DBRT_DFFE, {constant(1), rec(0), pin(0), constant(1), constant(1), constant(1)}}},
     {rec(2)}},
    // A loop through an OR, an XNOR and a macrocell primitive read
    // complemented, beside a register cleared by the OR: the macrocell's
    // buffer, reading the loop's cut complemented, got a copy of the sum
    // that replaces the cut, a sum no buffer can read complemented
    // (mlspstmp 578).
    {"macrocell_buffer_reading_a_replaced_cut_complemented", 1,
     {{DBRT_OR4, {constant(-1), rec(2), constant(-1), rec(1)}},
      {DBRT_MCELL, {-rec(2), constant(0)}},
      {DBRT_XNOR, {constant(-1), -rec(0)}},
      {DBRT_DFFE, {constant(1), constant(1), constant(1), -rec(0), constant(-1), constant(1)}},
      {DBRT_DFFE, {constant(0), constant(0), constant(0), constant(0), constant(0), constant(0)}}},
     {rec(4), rec(3), rec(2), rec(1)},
     false},
    // A latch and a register whose data read a macrocell of single literals
    // made an expander: the sums made for them lost the macrocell's marks,
    // taken from the node the conversion had already stripped (mlspstmp
    // 398).
    {"latch_and_register_reading_a_macrocell_made_an_expander", 1,
     {{DBRT_AND3, {rec(1), rec(2), rec(7)}},
      {DBRT_LATCH, {-rec(0), constant(0), -rec(3)}},
      {DBRT_DFFE, {constant(1), constant(1), constant(1), rec(2), constant(-1), constant(1)}},
      {DBRT_OR2, {rec(0), rec(4)}},
      {DBRT_AND2, {rec(4), constant(1)}},
      {DBRT_DFFE, {rec(0), constant(1), rec(4), -rec(3), constant(1), constant(1)}},
      {DBRT_AND3, {constant(1), constant(1), constant(1)}},
      {DBRT_AND2, {rec(0), rec(7)}}},
     {rec(7), rec(6), rec(5), rec(4)},
     false},
    // A GLOBAL of a product of a sum, read by a pin's soft buffer and by a
    // register's second XOR input: the buffer's sum was given a copy of the
    // GLOBAL's source as it stood, a product term over a sum, where the
    // source had been mapped onto a sum of products (mlspstmp 930).
    {"global_of_a_product_of_a_sum_read_by_a_soft_buffer", 2,
     {{DBRT_NOT, {rec(3)}},
      {DBRT_DFFE, {constant(1), rec(2), pin(1), constant(1), constant(1), rec(1)}},
      {DBRT_GLOBAL, {-rec(5), constant(0)}},
      {DBRT_AND2, {rec(4), pin(0)}},
      {DBRT_MCELL, {pin(0), constant(0)}},
      {DBRT_OR2, {-rec(0), rec(1)}},
      {DBRT_SOFT, {rec(2), constant(0)}}},
     {rec(6)}},
    // Latches enabling each other, an XOR of them as a JK flip-flop's K and
    // a register presetting itself as its enable: a macrocell made an
    // expander was freed while its users were redirected, and the
    // macrocells absorbing it then read its resources from the freed node
    // (a null fit record).
    {"macrocell_freed_while_made_an_expander", 1,
     {{DBRT_LATCH, {constant(0), constant(0), rec(2)}},
      {DBRT_DFFE, {constant(0), constant(1), constant(1), constant(0), rec(1), constant(1)}},
      {DBRT_LATCH, {constant(1), constant(0), rec(0)}},
      {DBRT_AND2, {rec(3), constant(1)}},
      {DBRT_XOR, {rec(2), rec(0)}},
      {DBRT_DFFE, {constant(1), constant(1), constant(1), constant(1), constant(1), constant(1)}},
      {DBRT_AND2, {constant(1), constant(0)}},
      {DBRT_JKFFE, {rec(3), rec(4), pin(0), constant(0), constant(1), rec(1)}},
      {DBRT_LATCH, {-rec(7), constant(0), constant(0)}}},
     {rec(8), rec(7), rec(6), rec(5)},
     false},
    // A loop through a gate and a NOT, the NOT its cut, the gate read by a
    // GLOBAL too: the GLOBAL, a buffer of the same input, was made to stand
    // for the NOT, and the loop lost its cut (mlsprune 388).
    {"loop_cut_buffer_beside_a_global_of_its_input", 1,
     {{DBRT_DFFE, {rec(1), rec(4), constant(1), constant(1), pin(0), rec(1)}},
      {DBRT_NOT, {rec(5)}},
      {DBRT_AND3, {rec(2), rec(0), constant(1)}},
      {DBRT_DFFE, {constant(1), constant(1), constant(1), constant(1), rec(1), rec(2)}},
      {DBRT_GLOBAL, {rec(5), constant(0)}},
      {DBRT_AND2, {rec(1), pin(0)}},
      {DBRT_AND2, {constant(1), constant(1)}}},
     {rec(6), rec(5), rec(4), rec(3)},
     false},
    // A loop through an OR and two soft buffers whose cut, the OR, is
    // replaced through a chain of replaced nodes by a pin's soft buffer:
    // only the chain's last link handed its marks on, and the loop lost its
    // cut (mlsprune 388).
    {"loop_cut_replaced_through_a_chain", 1,
     {{DBRT_OR2, {constant(-1), rec(1)}},
      {DBRT_SOFT, {rec(5), constant(0)}},
      {DBRT_NOT, {rec(0)}},
      {DBRT_AND3, {constant(1), rec(0), pin(0)}},
      {DBRT_AND2, {constant(1), constant(1)}},
      {DBRT_SOFT, {rec(3), constant(0)}}},
     {rec(5), rec(4), rec(3), rec(2)},
     false},
    // An XOR of a JK flip-flop and an expander of a soft buffer of the XOR,
    // the flip-flop clocked by the XOR: fitting the flip-flop's clock fits
    // the XOR again through the loop, and the soft buffer's fit through it
    // was left reading the record the outer fit then freed (mlsspt 80).
    {"xor_fitted_again_through_a_loop_of_one_input_nodes", 1,
     {{DBRT_SOFT, {rec(1), constant(0)}},
      {DBRT_XOR, {rec(3), rec(2)}},
      {DBRT_EXP, {rec(0)}},
      {DBRT_JKFFE, {constant(1), constant(1), rec(1), constant(1), constant(1), constant(0)}},
      {DBRT_AND2, {constant(0), constant(0)}},
      {DBRT_AND2, {constant(0), constant(0)}},
      {DBRT_AND2, {rec(0), rec(3)}}},
     {rec(6), rec(5), rec(4), rec(3)},
     false},
    // A loop cut by a one-input gate over an XOR that reads it, and a soft
    // buffer reading the gate through a GLOBAL; the XOR takes the cut when
    // it implements the gate.  The buffer, reading the XOR before the cut
    // was handed on, took it for a sum others read and got a copy of it,
    // a loop through the buffer and the copy with no cut (mlsprune 388).
    {"soft_buffer_reading_a_loop_cut_through_a_global", 1,
     {{DBRT_SOFT, {rec(4), constant(0)}},
      {DBRT_AND2, {constant(0), rec(2)}},
      {DBRT_XOR, {rec(1), rec(0)}},
      {DBRT_AND2, {constant(1), constant(1)}},
      {DBRT_GLOBAL, {rec(1), constant(0)}},
      {DBRT_AND2, {rec(0), constant(1)}},
      {DBRT_NOT, {constant(0)}}},
     {rec(6), rec(5), rec(4), rec(3)},
     false},
    // A sum reading itself (through an OR of its own) and a GLOBAL of a
    // pin, reduced while it was fitted and read by no pin: never mapped, it
    // stays in the list, read only by its loop, until the next collection.
    // Merging product terms took its GLOBAL for a product term of a
    // mapped sum (mlspstmp 956).
    {"reduced_sum_reading_itself_and_a_global", 1,
     {{DBRT_XNOR, {rec(1), constant(-1)}},
      {DBRT_OR4, {pin(0), -rec(3), rec(1), constant(-1)}},
      {DBRT_OR4, {rec(1), constant(-1), constant(-1), rec(5)}},
      {DBRT_GLOBAL, {pin(0), constant(0)}},
      {DBRT_OR4, {rec(4), rec(3), constant(-1), -rec(0)}},
      {DBRT_DFFE, {constant(-1), constant(-1), constant(1), rec(6), constant(-1), rec(2)}},
      {DBRT_LATCH, {rec(1), constant(0), constant(0)}}},
     {rec(6), rec(5), rec(4), rec(3)},
     false},
    // Gates reading themselves and a NOT reading itself: a root reduced
    // while it was fitted is named by a sum flattened for another, whose
    // minimisation took the reduced mark for its own and cleared it, and
    // the root was mapped with no fit (mlsmap 353).
    {"root_reduced_while_a_flattened_sum_names_it", 1,
     {{DBRT_NAND2, {rec(3), rec(1)}},
      {DBRT_OR2, {rec(1), rec(0)}},
      {DBRT_NOT, {rec(2)}},
      {DBRT_AND3, {-rec(1), constant(1), rec(3)}},
      {DBRT_AND3, {rec(2), -rec(0), constant(1)}},
      {DBRT_DFFE, {constant(0), constant(0), constant(0), constant(0), constant(0), constant(0)}}},
     {rec(5), rec(4), rec(3), rec(2)},
     false},
};

// Found by the synthesis fuzz target on the look-up-table parts.
const Design kLutDesigns[] = {
    // Registers whose clear and preset are cubes of gates reading
    // themselves: the asynchronous-load search went down the cubes' extra
    // terms round the loop until the stack ran out.
    {"clear_and_preset_cubes_reading_themselves", 1,
     {{DBRT_OR2, {rec(1), constant(1)}},
      {DBRT_TFFE, {rec(5), rec(4), -rec(13), rec(2), -rec(4), rec(1)}},
      {DBRT_NAND2, {-rec(15), rec(4)}},
      {DBRT_XNOR, {-rec(13), rec(6)}},
      {DBRT_AND3, {-rec(13), rec(4), constant(0)}},
      {DBRT_DFFE, {constant(1), constant(1), constant(9), -rec(16), rec(6), -pin(0)}},
      {DBRT_TFFE, {constant(1), -rec(10), -rec(6), -rec(10), rec(1), rec(7)}},
      {DBRT_OR2, {-rec(10), -rec(6)}},
      {DBRT_TFFE, {rec(1), rec(7), rec(9), -rec(10), rec(16), -pin(0)}},
      {DBRT_NAND2, {-rec(0), rec(16)}},
      {DBRT_CARRY, {rec(5)}},
      {DBRT_CARRY, {rec(7)}},
      {DBRT_AND2, {rec(16), -rec(10)}},
      {DBRT_NAND2, {rec(4), -rec(13)}},
      {DBRT_AND2, {-rec(4), rec(1)}},
      {DBRT_NAND2, {-rec(15), rec(4)}},
      {DBRT_XNOR, {-rec(13), rec(6)}}},
     {rec(16), rec(15), rec(14), rec(13)},
     false},
};

INSTANTIATE_TEST_SUITE_P(LookUpTableDesigns, PtEdge,
                         ::testing::Combine(::testing::ValuesIn(kLutDesigns),
                                            ::testing::Values(mls_test::kLoom, mls_test::kWeave)),
                         [](const ::testing::TestParamInfo<std::tuple<Design, int>>& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::to_string(std::get<1>(p.param));
                         });

INSTANTIATE_TEST_SUITE_P(Designs, PtEdge,
                         ::testing::Combine(::testing::ValuesIn(kDesigns),
                                            ::testing::Values(mls_test::kRidge, mls_test::kSlate,
                                                              mls_test::kBasalt)),
                         [](const ::testing::TestParamInfo<std::tuple<Design, int>>& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::to_string(std::get<1>(p.param));
                         });

}  // namespace
