// The arrays the assembler programs mean the synthesized logic.  A design
// is compiled by the program, its database read back; the chip is either
// the fitter's (a whole compile) or placed by the tests' placer after a
// compile that stops at the partitioner and assembled here.  The decoder of
// support/pt_chip_decoder.h, which knows only the part's device files, reads
// each macrocell's data sum and the XOR's second input back from the POF,
// and the synthesis oracle finds them equal to what the database's
// equations give the macrocell's register input (its data XOR its second
// input).  XOR synthesis is on, as a user has it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/pt_chip_decoder.h"
#include "support/pt_known_failures.h"
#include "support/qls_cnf_eval.h"
#include "asm_testenv.h"
#include "database/db.h"
#include "genlib/ge_devio.h"
#include "genlib/ge_part.h"
#include "ls_oracle.h"
#include "ptaw/pta.h"
#include "qls_place.h"

namespace {

using pt_decode::ChipDecoder;
using pt_decode::Input;
using pt_decode::Literal;
using pt_decode::Macrocell;
using pt_decode::Source;
using pt_decode::Term;
using ls_oracle::Evaluator;

// A counter with a load, a clock enable and a clear, its bits in
// whichever LABs the test places them.
constexpr const char* kCounter = R"(SUBDESIGN top
(
  clk, ena, clrn, load, d[3..0] : INPUT;
  q[3..0] : OUTPUT;
)
VARIABLE
  count[3..0] : DFFE;
BEGIN
  count[].clk = clk;
  count[].ena = ena;
  count[].clrn = clrn;
  IF load THEN
    count[].d = d[];
  ELSE
    count[].d = count[].q + 1;
  END IF;
  q[] = count[].q;
END;
)";

// Sums wider than a macrocell's own product terms, so that synthesis
// shares expanders, and a product of sums.
constexpr const char* kWide = R"(SUBDESIGN top
(
  a, b, c, d, e, f, g, h : INPUT;
  o1, o2, o3 : OUTPUT;
)
BEGIN
  o1 = (a & b) # (c & d) # (e & f) # (g & h) # (a & c & e) # (b & d & f) # (!a & !h);
  o2 = (a & !b & c) # (!a & b & !c) # (d & e & !g) # (f & g & h) # (a & d & h) # (b & e & g);
  o3 = (a # b) & (c # d) & (e # !f);
END;
)";

// The chip's POF read back by the decoder, with the part's device files.
class Programmed {
 public:
  Programmed(std::int32_t part, const std::string& pof_path) {
    const char* name = db_rec<db_part>(part)->part_name;
    part_ = std::make_unique<pt_decode::Part>(qls_test::bin_dir(), name, ge_generic_part_name(name));
    error_ = part_->error();
    pt_decode::Bits bits;
    if (error_.empty()) bits = pt_decode::pof_bits(*part_, qls_test::read_bytes(pof_path)), error_ = bits.error;
    if (error_.empty()) chip_ = std::make_unique<ChipDecoder>(*part_, std::move(bits.bits));
    for (std::int32_t r = 0; (r = db_find_next_rdf(r, part)) != 0;) {
      const db_rdf* c = db_rec<db_rdf>(r);
      if (c->more_bits & DB_RDF_EXP) continue;
      cut_.push_back(r);
      if ((c->rdf_bits & RDFMC) && c->mc > 0) at_mc_[c->mc] = r;
      if ((c->rdf_bits & (RDFINP | RDFIO)) && c->pin > 0 && !(c->rdf_bits & RDFMC)) at_pin_[c->pin] = r;
    }
  }

  bool ok() const { return error_.empty() && chip_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::vector<std::int32_t>& cut() const { return cut_; }
  const std::map<int, std::int32_t>& macrocells() const { return at_mc_; }

  // The register input macrocell m gets from the array: the OR of its data
  // sum's rows, XOR its second input (its own output when it toggles, or
  // the OR of that input's rows), inverted as its records say.
  bool data(Evaluator& ev, int m, std::vector<std::string>* faults) const {
    const Macrocell mc = chip_->macrocell(m);
    bool s = terms(ev, m, mc.inputs.at(pt_decode::kData), faults);
    const Input& second = mc.inputs.at(pt_decode::kSecond);
    if (second.from == Input::From::Feedback) s = s != ev.value(at_mc_.at(m));
    if (second.from == Input::From::Terms) s = s != (terms(ev, m, second, faults) != second.inverted);
    if (second.from != Input::From::None && second.from != Input::From::Feedback && second.from != Input::From::Terms)
      faults->push_back("macrocell " + std::to_string(m) + ": its second input cannot be read");
    if (mc.invert_data) s = !s;
    return s;
  }

 private:
  bool terms(Evaluator& ev, int m, const Input& in, std::vector<std::string>* faults) const {
    bool s = false;
    for (int p : in.positions) s = term(ev, chip_->array().pterm(m, p), part_->daf().mc_lab[m], faults) || s;
    return s;
  }
  bool term(Evaluator& ev, const Term& t, int lab, std::vector<std::string>* faults) const {
    if (!t.error.empty()) faults->push_back(t.error);
    if (t.gnd) return false;
    for (const Literal& l : t.literals)
      if (literal(ev, l, lab, faults) == l.inverted) return false;
    return true;
  }
  bool literal(Evaluator& ev, const Literal& l, int lab, std::vector<std::string>* faults) const {
    const std::map<int, std::int32_t>& cells = l.kind == Source::Macrocell ? at_mc_ : at_pin_;
    if (l.kind == Source::Expander) return term(ev, chip_->array().expander(l.index, lab), lab, faults);
    auto it = cells.find(l.index);
    if (it == cells.end()) {
      faults->push_back(std::string(l.kind == Source::Macrocell ? "macrocell " : "pin ") + std::to_string(l.index) +
                        " carries no cell");
      return false;
    }
    return ev.value(it->second);
  }

  std::unique_ptr<pt_decode::Part> part_;
  std::unique_ptr<ChipDecoder> chip_;
  std::string error_;
  std::vector<std::int32_t> cut_;
  std::map<int, std::int32_t> at_mc_, at_pin_;
};

// What the database gives a cell's register input: its data equation XOR
// its second input equation (an absent one 0).
bool register_input(Evaluator& ev, std::int32_t cell) {
  const std::int32_t e0 = db_rec<db_rdf>(cell)->input_eqs[0], e1 = db_rec<db_rdf>(cell)->input_eqs[1];
  return (e0 != 0 && ev.value(e0)) != (e1 != 0 && ev.value(e1));
}

// Every macrocell the chip uses computes its cell's register input.
void expect_arrays_mean_the_database(const Programmed& chip) {
  ASSERT_TRUE(chip.ok()) << chip.error();
  ASSERT_FALSE(chip.macrocells().empty());
  for (const auto& [m, cell] : chip.macrocells()) {
    std::vector<std::string> faults;
    ls_test::expect_equal(
        chip.cut(), "macrocell " + std::to_string(m) + " (" + qls_place::cell_name(cell) + ")",
        [&](Evaluator& ev) { return chip.data(ev, m, &faults); },
        [&](Evaluator& ev) { return register_input(ev, cell); });
    EXPECT_TRUE(faults.empty()) << "macrocell " << m << ": " << faults.front();
  }
}

class AsmDecode : public asm_env::Env {
 protected:
  explicit AsmDecode(int family = ls_test::kRidge) : asm_env::Env(family) {}

  // A whole compile of the counter: its arrays mean the database, and the
  // chip read back from its JEDEC file and POF is the design.
  void check_counter(const char* device, const char* generic) {
    std::string out, error;
    ASSERT_EQ(compile(kCounter, device, asm_env::kWholeCompile, &out), 0) << out;
    qls_cnf::Design design;
    db_end();
    ASSERT_EQ(db_begin(), 1);
    ASSERT_TRUE(design.read_cnf(dir_.file("top.cnf"), &error)) << error;
    const std::int32_t part = read_database();
    ASSERT_NE(part, 0);
    expect_arrays_mean_the_database(Programmed(part, dir_.file("top.pof")));
    pt_known::expect_unless_known(device, "decoder: counter", [&] {
      const pt_decode::Part files(qls_test::bin_dir(), device, generic);
      EXPECT_EQ(pt_decode::check_compiled(files, dir_.path(), "top", design, {{"CLK"}, {{"CLRN", qls_cnf::V0}}}, 2000),
                "");
    });
  }

  // Compiles the design through the partitioner, places the chip with
  // `wants` (by cell name), allocates its product terms as the fitter does
  // and assembles it here; the PART record, 0 on failure.
  std::int32_t assemble_placed(const char* design, const char* device,
                               const std::map<std::string, qls_place::Want>& wants, const std::string& more_acf = "") {
    std::string out;
    if (compile(design, device, asm_env::kToPartitioner, &out, more_acf) != 0) {
      ADD_FAILURE() << out;
      return 0;
    }
    const std::int32_t part = read_database();
    if (part == 0) return 0;
    std::map<std::int32_t, qls_place::Want> by_id;
    for (const auto& [name, want] : wants) {
      const std::int32_t id = qls_place::cell_named(part, name);
      if (id == 0) ADD_FAILURE() << "no cell " << name;
      by_id[id] = want;
    }
    ddf device_description{};
    if (ge_open_ddf(&device_description, device) == nullptr) return 0;
    const std::string error = qls_place::place(part, device_description, by_id);
    ge_close_ddf(&device_description);
    if (!error.empty()) {
      ADD_FAILURE() << error;
      return 0;
    }
    pta_pterm_alloc_part(part);
    asm_env::seen().clear();
    as_asm(part);
    EXPECT_EQ(asm_env::of_kind('I') + asm_env::of_kind('F'), "");
    return part;
  }
};

TEST_F(AsmDecode, FitterPlacedCounter) { check_counter("RG1032J44", "RG1032"); }

TEST_F(AsmDecode, CounterSpreadOverTwoLabsReadsItsBitsThroughTheInterconnect) {
  const std::int32_t part = assemble_placed(kCounter, "RG1032J44",
                                            {{"q0", {2, 0, 0}}, {"q1", {3, 0, 0}}, {"q2", {2, 0, 0}}, {"q3", {3, 0, 0}}});
  ASSERT_NE(part, 0);
  expect_arrays_mean_the_database(Programmed(part, dir_.file("top.pof")));
}

TEST_F(AsmDecode, WideSumsShareExpanders) {
  const std::int32_t part = assemble_placed(kWide, "RG1032J44", {});
  ASSERT_NE(part, 0);
  pt_known::expect_unless_known("RG1032J44", "decoder: wide sums",
                                [&] { expect_arrays_mean_the_database(Programmed(part, dir_.file("top.pof"))); });
}

class AsmDecodeBarrow : public AsmDecode {
 protected:
  AsmDecodeBarrow() : AsmDecode(ls_test::kBarrow) {}
};

TEST_F(AsmDecodeBarrow, FitterPlacedCounter) { check_counter("BW0610D24", "BW0610"); }

}  // namespace
