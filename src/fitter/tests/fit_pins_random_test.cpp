// Reserved LAB pins of Slate-type parts, random pin assignment from the
// fitter's own generator (and taking it back), and one-wire test circuits.

#include "database/db.h"
#include "fit_testenv.h"
#include "genlib/ge_cfg.h"
#include "logsyn/ls.h"

namespace {

using fit_test::texts;

// The seed and the switch are globals that outlive a test, so TearDown puts both back. A test that
// sets no seed, such as the one on taking pins back, otherwise runs with whatever an earlier test
// left.
class FitRandomPins : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    eq_of_pterms({pterm({1})});
    eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
  }
  void TearDown() override {
    fit_create_random_pin_assign = 0;
    fit_random_pin_seed = 1;
    fit_test::Env::TearDown();
  }
  // Reads the pin from the database record, not from the cell, and keeps the order of ids. A
  // record without a pin gives 0.
  std::vector<int> user_pins(const std::vector<std::int32_t>& ids) {
    std::vector<int> pins;
    for (std::int32_t id : ids) pins.push_back(R(id)->userpin);
    return pins;
  }
};

// The numbers are pinned because drawn pins depend on them. The draws of the next test agree with
// the number modulo 10, plus 1: 41 gives pin 2, 18467 gives 8 and 6334 gives 5.
TEST_F(FitRandomPins, TheGeneratorRepeatsFromItsSeed) {
  fit_pin_srand(1);
  EXPECT_EQ(fit_pin_rand(), 41);
  EXPECT_EQ(fit_pin_rand(), 18467);
  EXPECT_EQ(fit_pin_rand(), 6334);
}

// Pins 1 to 10 can be drawn (the I/O and dedicated inputs of the test
// device); with seed 1 the draws give pins 2, 8, 5, 1.  Pin 8 is a reserved
// programming pin: its draw is passed over.
TEST_F(FitRandomPins, DrawsPassOverReservedProgrammingPins) {
  for (bool reserved : {false, true}) {
    SCOPED_TRACE(reserved);
    device_.install();
    if (reserved) {
      // The same bit 0x10 is set on the pin and in the part's option; the first round sets
      // neither.
      device_.vp[8].aux_mask = 0x10;
      db_rec<db_part>(part_)->lattix_devopt_res_ppins = 0x10;
    }
    std::vector<std::int32_t> outs;
    for (const char* name : {"o1", "o2", "o3"}) outs.push_back(rdf(name, RDFPIN | RDFOUT));
    build();
    // Seeding again in each round gives both the same draws, so the reservation alone turns 2, 8,
    // 5 into 2, 5, 1.
    fit_random_pin_seed = 1;
    fit_assign_random_pin_assign();
    EXPECT_EQ(user_pins(outs), reserved ? (std::vector<int>{2, 5, 1}) : (std::vector<int>{2, 8, 5}));
    for (std::int32_t id : outs) EXPECT_TRUE(R(id)->more_bits & FIT_RDF_RANDOM_PIN);
    EXPECT_EQ(cell(outs[0])->pin, 2);
    db_rec<db_part>(part_)->lattix_devopt_res_ppins = 0;
    next_chip();
  }
}

TEST_F(FitRandomPins, WithoutASeedTheSearchIsSequential) {
  device_.install();
  const std::int32_t a = rdf("a", RDFPIN | RDFOUT), b = rdf("b", RDFPIN | RDFOUT);
  build();
  fit_random_pin_seed = 0;
  fit_assign_random_pin_assign();
  EXPECT_EQ(user_pins({a, b}), (std::vector<int>{2, 3}));
}

TEST_F(FitRandomPins, RandomPinsAreTakenBackWithTheirPartners) {
  device_.install();
  const std::int32_t out = rdf("out", RDFPIN | RDFOUT | RDFIO);
  const std::int32_t in = rdf("in", RDFPIN | RDFINP | RDFIO);
  // The records must name each other, since the test expects the pin given to one to reach the
  // other and to be taken back from both.
  R(out)->dualio_id = in;
  R(in)->dualio_id = out;
  const std::int32_t fixed = rdf("fixed", RDFPIN | RDFINP);
  R(fixed)->userpin = 9;
  build();
  fit_assign_random_pin_assign();
  // No seed is set here, so the test asks only for some pin, not for a certain number.
  EXPECT_NE(R(out)->userpin, 0);
  EXPECT_EQ(R(in)->userpin, R(out)->userpin) << "the dual partner shares the pin";
  EXPECT_TRUE(R(in)->more_bits & FIT_RDF_RANDOM_PIN);
  fit_delete_random_pin_assign();
  EXPECT_EQ(user_pins({out, in, fixed}), (std::vector<int>{0, 0, 9})) << "the user's pin stays";
  EXPECT_FALSE(R(in)->more_bits & FIT_RDF_RANDOM_PIN);
}

TEST_F(FitRandomPins, ACellWithoutAUsablePinIsReported) {
  device_.install();
  // Only the output bit goes, on every pin from 1 up to and including gnd(), so the search has no
  // candidate left.
  for (int v = 1; v <= device_.gnd(); ++v) device_.vp[static_cast<std::size_t>(v)].mask &= ~0x2u;  // no output pin
  const std::int32_t out = rdf("out", RDFPIN | RDFOUT);
  build();
  fit_create_random_pin_assign = 1;
  fit_assign_random_pin_assign();
  EXPECT_EQ(R(out)->userpin, 0);
  EXPECT_EQ(texts(FIT_W_TEXT), std::vector<std::string>{"Can't create random pin assignments"});
}

// FIT_SLATE_PINS_TO_RESERVE larger than the part's four logic LABs
// reserves one pin in each of them: the lowest-numbered candidate.
TEST_F(FitRandomPins, SlatePinsAreReservedOncePerLab) {
  // This test opens a device description by name instead of installing the fixture's device, so it
  // also has to close it at the end.
  std::snprintf(db_rec<db_part>(part_)->part_name, 33, "SL2064J68");
  ge_open_ddf(&fit_ddf, "SL2064J68");
  ASSERT_EQ(fit_hdr().LABNum, 5);
  rdf("in", RDFPIN | RDFINP);
  ASSERT_EQ(ge_put_cfg("FIT_SLATE_PINS_TO_RESERVE", "100"), 1);
  build();
  const int before = fit_list_length(Single_Cell_List);
  fit_reserved_slate_pins();
  // Taken back before the next ASSERT, which could end the test early and leave the setting to
  // later tests.
  ge_put_cfg("FIT_SLATE_PINS_TO_RESERVE", nullptr);
  EXPECT_EQ(texts(FIT_M_INI_SETTING), std::vector<std::string>{"The ini file sets FIT_SLATE_PINS_TO_RESERVE to 4"});
  ASSERT_EQ(fit_list_length(Single_Cell_List), before + 4);
  std::vector<int> pins;
  std::vector<std::string> names;
  // The new cells are expected at the end of the list, so those from index before onwards are the
  // reserved ones, in LAB order.
  for (int k = before; k < before + 4; ++k) {
    const fit_cell* c = Single_Cell_List[k];
    pins.push_back(c->userpin);
    names.push_back(c->name);
    EXPECT_TRUE(fit_is_empty(c));
    EXPECT_TRUE(R(c->rdf_id)->more_bits & FIT_RDF_RESERVED_PIN);
  }
  EXPECT_EQ(pins, (std::vector<int>{1, 17, 33, 49}));
  EXPECT_EQ(names.back(), "reserved LAB pin 'D'");
  int records = 0;
  for (std::int32_t r = db_find_next_rdf(0, part_); r != 0; r = db_find_next_rdf(r, part_)) ++records;
  // Five is the input "in" plus four reserved pins.
  EXPECT_EQ(records, 5) << "one record a LAB, no orphans";
  fit_delete_all_reserved_pins();
  for (std::int32_t r = db_find_next_rdf(0, part_); r != 0; r = db_find_next_rdf(r, part_))
    EXPECT_FALSE(R(r)->more_bits & FIT_RDF_RESERVED_PIN);
  Fit_Clean_Up();
  ge_close_ddf(&fit_ddf);
}

TEST_F(FitRandomPins, OneWireCircuitsFillTheChipToTheCountsAsked) {
  struct Case {
    int pins_used, pins_asked, cells_asked;
    int wires;
  };
  // A wire needs an input and an output pin: with 9 of 10 pins used there is room for none, and 4
  // pins give two wires. Four cells asked also give two.
  for (const Case& c : {Case{9, 10, 20, 0}, Case{0, 4, 20, 2}, Case{0, 20, 4, 2}}) {
    SCOPED_TRACE(c.pins_asked);
    // The check below compares the whole message list, so the previous case's message must go.
    fit_test::messages().clear();
    device_.install();
    fit_ddf.aux_hdr.rows = fit_ddf.aux_hdr.columns = 2;
    for (int k = 0; k < c.pins_used; ++k) rdf("p", RDFPIN | RDFINP);
    EXPECT_EQ(fit_gen_1wires(c.pins_asked, c.cells_asked), c.wires);
    EXPECT_EQ(texts(FIT_M_TEXT), std::vector<std::string>{"Added " + std::to_string(c.wires) + " wires including " +
                                                          std::to_string(c.wires) + " cells\n"});
    // Both cases with wires start without user pins, so the records found are the generated ones
    // alone.
    if (c.wires > 0) {
      std::vector<std::string> names;
      for (std::int32_t r = db_find_next_rdf(0, part_); r != 0; r = db_find_next_rdf(r, part_))
        names.push_back(R(r)->auto_pin_name);
      EXPECT_EQ(names, (std::vector<std::string>{"1wire~I1", "1wire~O1", "1wire~1C1", "1wire~I2", "1wire~O2",
                                                 "1wire~1C2"}));
    }
    next_chip();
  }
  // Rows and columns are not set after this install, so no wire is expected although pins and
  // cells are asked for.
  device_.install();
  EXPECT_EQ(fit_gen_1wires(10, 10), 0) << "only on row/column parts";
}

}  // namespace
