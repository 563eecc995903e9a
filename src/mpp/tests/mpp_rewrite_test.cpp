// The rewrite of a partitioned design into one netlist per chip.  A
// register r on chip a drives an output on chip b (through an AND) and one
// on chip c (inverted, through an AND): the design is compiled by the
// program through logic synthesis and partitioned by mpp, and the records
// the rewrite made are read from the database.

#include <algorithm>
#include <string>
#include <vector>

#include "mpp_testenv.h"

namespace {

const char kDesign[] = R"(SUBDESIGN top
(
  clk, d, b, c : INPUT;
  y1, y2 : OUTPUT;
)
VARIABLE
  r : DFF;
BEGIN
  r.clk = clk;
  r.d = d;
  y1 = r & b;
  y2 = !r & c;
END;
)";

const char kChips[] = R"(CHIP a
BEGIN
	DEVICE = RG1032J44;
	|r : LOCATION = ANY;
END;
CHIP b
BEGIN
	DEVICE = RG1032J44;
	|y1 : LOCATION = ANY;
END;
CHIP c
BEGIN
	DEVICE = RG1032J44;
	|y2 : LOCATION = ANY;
END;

COMPILER_PROCESSING_CONFIGURATION
BEGIN
	TIMING_SNF_EXTRACTOR = OFF;
END;

OTHER_CONFIGURATION
BEGIN
	COMPILER_DATA = "1,1,0,1,1,1,1,1,0,0,0,0,0,0,1";
END;
)";

// The main record of the partitioner cell of that name.
std::int32_t cell_record(const char* name) {
  for (int k = 1; k <= mpp_cell_count; ++k)
    if (std::string(mpp_cell_name(k)) == name) return mpp_cell[k]->rdf_id;
  ADD_FAILURE() << "no cell " << name;
  return 0;
}

class MppRewrite : public mpp_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    compile_project(dir_.path(), kDesign, kChips);
    auto_devices_of_family();
  }
  void TearDown() override {
    ge_put_cfg("MPP_USE_TILDA_NAME", "");
    Env::TearDown();
  }

  std::int32_t part_of_chip(const char* chip) {
    for (int k = 1; k <= mpp_chips_used.count; ++k)
      if (std::string(mpp_chip_of(k)->pof_name) == chip) return mpp_chip_of(k)->part_rdf_id;
    ADD_FAILURE() << "no chip " << chip;
    return 0;
  }
  // Every literal of every product term of the record's first equation.
  std::vector<std::int32_t> literals(std::int32_t rdf) {
    std::vector<std::int32_t> found;
    const db_db_equation* e = db_rec<db_db_equation>(R(rdf)->input_eqs[0]);
    for (int t = 0; t + 1 < e->count; ++t) {
      const db_pterm* p = db_rec<db_pterm>(db_tail<std::int32_t>(e)[t]);
      for (int f = 0; f + 1 < p->count; ++f) found.push_back(db_tail<std::int32_t>(p)[f]);
    }
    return found;
  }
  bool has(const std::vector<std::int32_t>& list, std::int32_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
  }
};

TEST_F(MppRewrite, ASignalUsedInTwoOtherChipsLeavesByOnePinAndEntersEachOnce) {
  ASSERT_EQ(mpp(), 1);
  const std::int32_t r = cell_record("r");
  const std::int32_t a = part_of_chip("a"), b = part_of_chip("b"), c = part_of_chip("c");
  EXPECT_EQ(R(r)->part, a);
  EXPECT_EQ(R(r)->rdf_bits & 0x3u, 0x3u) << "the buried register became an output pin";
  EXPECT_STREQ(R(r)->auto_pin_name, "r");
  std::vector<std::int32_t> ring;
  ASSERT_TRUE(mpp_ring_members(r, &ring));
  ASSERT_EQ(ring.size(), 3u);
  std::int32_t in_b = 0, in_c = 0;
  for (std::int32_t x : ring) {
    if (x == r) continue;
    EXPECT_EQ(R(x)->rdf_bits, 0x5u) << "an input pin";
    EXPECT_STREQ(R(x)->auto_pin_name, "r");
    (R(x)->part == b ? in_b : in_c) = x;
  }
  ASSERT_NE(in_b, 0);
  ASSERT_NE(in_c, 0);
  EXPECT_EQ(R(in_c)->part, c);
  // Each chip's logic reads the chip's own record of r, with the sign the
  // design gave it.
  const std::vector<std::int32_t> y1 = literals(cell_record("y1")), y2 = literals(cell_record("y2"));
  EXPECT_TRUE(has(y1, in_b));
  EXPECT_TRUE(has(y2, -in_c));
  EXPECT_FALSE(has(y1, r) || has(y1, -r) || has(y2, r) || has(y2, -r));
  // The always-enabling constant of the outputs in b and c stays one shared
  // equation: constants belong to no chip.
  const std::int32_t oe1 = R(cell_record("y1"))->input_eqs[10], oe2 = R(cell_record("y2"))->input_eqs[10];
  EXPECT_EQ(oe1, oe2);
  EXPECT_EQ(mpp_get_trivial_eq(oe1), DB_VCC_ID);
  // Inputs used in one chip only keep their single record, claimed by it.
  for (const auto& [name, part] : {std::pair{"b", b}, std::pair{"c", c}, std::pair{"d", a}}) {
    const std::int32_t in = cell_record(name);
    EXPECT_EQ(R(in)->part, part) << name;
    EXPECT_EQ(R(in)->pin_next, in) << name;
  }
  // The database as rewritten passes the partitioner's own verification.
  mpp_test::messages().clear();
  mpp_verify_database(0);
  EXPECT_TRUE(mpp_test::messages().empty()) << mpp_test::messages().front().text;
}

TEST_F(MppRewrite, AutomaticPinNamesStartAgainWithEachRewrite) {
  ge_put_cfg("MPP_USE_TILDA_NAME", "1");
  ASSERT_EQ(mpp(), 1);
  const std::string first = R(cell_record("r"))->auto_pin_name;
  EXPECT_EQ(first.rfind("~PIN", 0), 0u) << first;
  // A new partition: the database is restored and rewritten.
  mpp_restore_database(mpp_last_db_record_id);
  mpp_next_chip_to_fit = 0;
  ASSERT_EQ(mpp_repartition(), 1);
  EXPECT_EQ(std::string(R(cell_record("r"))->auto_pin_name), first);
}

TEST_F(MppRewrite, AnAutomaticNamesKeyTakenAwayLeavesTheCellsOwnNamesAtTheNextRewrite) {
  ge_put_cfg("MPP_USE_TILDA_NAME", "1");
  ASSERT_EQ(mpp(), 1);
  EXPECT_EQ(std::string(R(cell_record("r"))->auto_pin_name).rfind("~PIN", 0), 0u);
  ge_put_cfg("MPP_USE_TILDA_NAME", nullptr);
  mpp_restore_database(mpp_last_db_record_id);
  mpp_next_chip_to_fit = 0;
  ASSERT_EQ(mpp_repartition(), 1);
  EXPECT_STREQ(R(cell_record("r"))->auto_pin_name, "r");
}

// The partitioner finds an input pin's cell by the index of the pin's
// record: it names the cell after the partition and its rewrite (which
// makes the records of r that chips b and c read), after the restore for a
// new partition, and after that partition.
TEST_F(MppRewrite, EachInputPinsRecordNamesItsCellAfterEachPartition) {
  auto check = [this](const char* when) {
    int inputs = 0;
    for (int k = 1; k <= mpp_cell_count; ++k) {
      const mpp_cell_t* c = mpp_cell[k];
      if (!(c->rdf_bits & RDFINP) || (c->rdf_bits & RDFOUT)) continue;
      ++inputs;
      EXPECT_EQ(R(c->rdf_id)->index, k) << mpp_cell_name(k) << " " << when;
    }
    EXPECT_EQ(inputs, 4) << when;
  };
  ASSERT_EQ(mpp(), 1);
  check("after the first partition");
  mpp_restore_database(mpp_last_db_record_id);
  check("after the restore");
  mpp_next_chip_to_fit = 0;
  ASSERT_EQ(mpp_repartition(), 1);
  check("after the second partition");
}

// An equation of more product terms than a fixed list would hold is
// rewritten whole: every term reads chip b's record of r.
TEST_F(MppRewrite, AnEquationOfManyProductTermsIsRewrittenWhole) {
  ASSERT_EQ(mpp(), 1);
  mpp_restore_database(mpp_last_db_record_id);
  const std::int32_t r = cell_record("r"), b = cell_record("b"), y1 = cell_record("y1");
  std::vector<std::vector<std::int32_t>> terms;
  for (int k = 0; k < 600; ++k) terms.push_back({r, k % 2 == 0 ? b : -b});
  R(y1)->input_eqs[0] = eq(terms);
  mpp_next_chip_to_fit = 0;
  ASSERT_EQ(mpp_repartition(), 1);
  std::vector<std::int32_t> ring;
  ASSERT_TRUE(mpp_ring_members(r, &ring));
  std::int32_t in_b = 0;
  for (std::int32_t x : ring)
    if (x != r && R(x)->part == part_of_chip("b")) in_b = x;
  ASSERT_NE(in_b, 0);
  const std::vector<std::int32_t> y = literals(y1);
  EXPECT_EQ(y.size(), 1200u);
  EXPECT_EQ(std::count(y.begin(), y.end(), in_b), 600);
  EXPECT_FALSE(has(y, r));
}

// A pin_next ring that never comes back to its start is reported, not walked forever.
TEST_F(MppRewrite, ABrokenPinRingIsAnInternalErrorNotAHang) {
  ASSERT_EQ(mpp(), 1);
  const std::int32_t r = cell_record("r");
  std::vector<std::int32_t> ring;
  ASSERT_TRUE(mpp_ring_members(r, &ring));
  // The last member points at the second instead of the first: a loop that
  // leaves out r.
  const std::int32_t last = ring.back(), closing = R(last)->pin_next;
  R(last)->pin_next = ring[1];
  mpp_internal_to_debug = 1;
  mpp_test::messages().clear();
  std::vector<std::int32_t> walked;
  EXPECT_FALSE(mpp_ring_members(r, &walked));
  EXPECT_FALSE(mpp_test::messages().empty());
  R(last)->pin_next = closing;
}

// On a Slate part, Turbo Bit and Slow Slew Rate exclude each other: an
// output given both is warned about once, located at it, and keeps the
// slow slew; an output given slow slew alone has no turbo bit either.
class MppRewriteSlate : public mpp_test::Env {
 protected:
  MppRewriteSlate() : Env(ls_test::kSlate) {}
};

TEST_F(MppRewriteSlate, TurboBitAndSlowSlewRateOnOneOutput) {
  compile_project(dir_.path(),
                  "SUBDESIGN top\n(\n  a, b : INPUT;\n  y, z : OUTPUT;\n)\nBEGIN\n  y = a & b;\n  z = a # b;\nEND;\n",
                  "CHIP top\nBEGIN\n\tDEVICE = SL2064J68;\nEND;\n\n"
                  "LOGIC_OPTIONS\nBEGIN\n\t|y : TURBO_BIT = ON;\n\t|y : SLOW_SLEW_RATE = ON;\n"
                  "\t|z : SLOW_SLEW_RATE = ON;\nEND;\n"
                  "\nCOMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n"
                  "\nOTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"1,1,0,1,1,1,1,1,0,0,0,0,0,0,1\";\nEND;\n");
  auto_devices_of_family();
  mpp_test::messages().clear();
  ASSERT_EQ(mpp(), 1);
  EXPECT_EQ(mpp_test::texts(MPP_W_TURBO_SLEW_CONFLICT),
            std::vector<std::string>{"'y' cannot have both Turbo Bit and Slow Slew Rate on its part; Slow Slew Rate decides"});
  for (const char* name : {"y", "z"}) {
    const std::int32_t x = cell_record(name);
    ASSERT_NE(x, 0) << name;
    EXPECT_NE(R(x)->mode_bits & DB_RDF_SLOW_SLEW, 0u) << name;
    EXPECT_EQ(R(x)->mode_bits & DB_RDF_TURBO_BIT, 0u) << name;
  }
}

// A look-up-table input that arrives inverted: the mask is rewritten so
// that the cell computes the same function of the inverted input.
TEST_F(MppRewrite, ALookUpTableMaskFollowsAnInvertedInput) {
  struct Case {
    int mask, input, expected;
  };
  const Case cases[] = {
      {0xFF00, 3, 0x00FF},  // the output follows input 3
      {0xF0F0, 2, 0x0F0F},  // input 2
      {0xAAAA, 0, 0x5555},  // input 0
      {0x8000, 3, 0x0080},  // AND of all four: input 3 now low
      {0xFFFF, 1, 0xFFFF},  // a constant does not change
  };
  const std::int32_t x = rdf("lut", RDFMC);
  for (const Case& c : cases) {
    R(x)->lut_mask = c.mask;
    mpp_lattix_change_lut_mask(x, c.input);
    EXPECT_EQ(R(x)->lut_mask, c.expected) << std::hex << c.mask << " input " << c.input;
    mpp_lattix_change_lut_mask(x, c.input);
    EXPECT_EQ(R(x)->lut_mask, c.mask) << "inverting twice gives the mask back";
  }
}

}  // namespace
