// Routing logic cells: cells inserted after and before a cell, their
// back-annotation names and the names parsed back, the equations rewritten
// with and without copies, the LAB repairs of product-term parts, and every
// insertion (before, after and input-equation cells) taken out again
// leaving the database as it was.

#include "database/db.h"
#include "fit_testenv.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"
#include "logsyn/ls.h"

namespace {

using fit_test::texts;

class FitLcell : public fit_test::Env {
 protected:
  void SetUp() override {
    fit_test::Env::SetUp();
    eq_of_pterms({pterm({1})});
    eq_of_pterms({pterm({-1})});
    ls_setup_vcc_gnd_equ_pt(0);
    saved_family_ = cmp_get_options()->family;
    cmp_get_options()->family = 1;
    ge_init_attribute_struct(&db_rec<db_part>(part_)->attributes);
    ge_set_db_value_in_at_struct(GE_AT_TURBO_BIT, 0, &db_rec<db_part>(part_)->attributes);
    device_.install();
  }
  void TearDown() override {
    cmp_get_options()->family = saved_family_;
    fit_test::Env::TearDown();
  }
  // The signed literal of a one-term, one-factor equation.
  std::int32_t literal(std::int32_t equation) { return fit_eq_single_literal(equation); }
  // A cell reading `source` (signed) in the slot, its other slots empty.
  std::int32_t reader(const char* name, int slot, std::int32_t source, std::uint32_t bits = RDFMC | RDFCOM) {
    const std::int32_t id = rdf(name, bits);
    R(id)->input_eqs[slot] = eq({{source}});
    return id;
  }
  void start() {
    build();
    fit_init_routing_lcells();
  }
  int saved_family_ = 0;
};

TEST_F(FitLcell, AnAfterCellTakesEveryFanOutOnce) {
  const std::int32_t src = rdf("src", RDFMC | RDFCOM);
  R(src)->input_eqs[0] = eq({{1}});
  R(src)->mode_bits |= DB_RDF_OE_SOURCE;
  const std::int32_t a = reader("a", 0, src);
  const std::int32_t b = reader("b", 1, -src);
  const std::int32_t out = reader("out", 10, src, RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(out)->mode_bits |= DB_RDF_USE_OE;  // keeps src an output-enable source
  start();
  const std::int32_t n = fit_create_routing_cell(src, FIT_LCELL_AFTER);
  ASSERT_NE(n, 0);
  EXPECT_EQ(literal(R(n)->input_eqs[0]), src);
  EXPECT_EQ(literal(R(a)->input_eqs[0]), n);
  EXPECT_EQ(literal(R(b)->input_eqs[1]), -n) << "the inversion stays with the reader";
  EXPECT_EQ(R(n)->rdf_bits, RDFMC | RDFCOM | RDFAUTO);
  EXPECT_EQ(R(n)->resource, DBRT_SOFT);
  EXPECT_EQ(R(n)->input_eqs[1], fit_gnd_eq);
  EXPECT_EQ(R(n)->input_eqs[10], fit_gnd_eq);
  EXPECT_TRUE(R(n)->mode_bits & DB_RDF_ROUTING_CELL);
  EXPECT_TRUE(db_ptr(n)->flags & FIT_DB_CREATED_BY_FIT);
  EXPECT_TRUE(R(n)->mode_bits & DB_RDF_OE_SOURCE) << "the output enable source moves to the new cell";
  EXPECT_FALSE(R(src)->mode_bits & DB_RDF_OE_SOURCE);
  EXPECT_EQ(fit_rdf_lcell_field(R(src), DB_RDF_LCELL_INSERT_AFTER_SHIFT), FIT_LCELL_BY_FITTER);
  EXPECT_EQ(fit_create_routing_cell(src, FIT_LCELL_AFTER), 0) << "a second request makes nothing";
}

TEST_F(FitLcell, ABeforeCellReadsThePositiveDriver) {
  const std::int32_t x = rdf("x", RDFMC | RDFCOM);
  const std::int32_t src = reader("src", 0, -x);
  R(src)->lut_inputs[0] = x;
  const std::int32_t fed_by_power = reader("power", 0, 1);
  start();
  const std::int32_t old_in1 = R(src)->input_eqs[0];
  const std::int32_t n = fit_create_routing_cell(src, FIT_LCELL_BEFORE);
  ASSERT_NE(n, 0);
  EXPECT_EQ(literal(R(n)->input_eqs[0]), x);
  EXPECT_EQ(literal(R(src)->input_eqs[0]), -n);
  EXPECT_EQ(R(src)->original_id, old_in1);
  EXPECT_EQ(R(src)->lut_inputs[0], n);
  EXPECT_EQ(R(n)->lut_inputs[3], x);
  EXPECT_EQ(R(n)->lut_mask, 0xFF00);
  EXPECT_EQ(fit_create_routing_cell(fed_by_power, FIT_LCELL_BEFORE), 0) << "nothing in front of VCC";
  EXPECT_FALSE(R(fed_by_power)->mode_bits & DB_RDF_WAS_BEFORE);
}

// A routing cell in front of a cell's first input (the cell keeps its
// logic) is taken out by the same removal as the cells its logic moved
// into, and the cell's other inputs stay as they are.
TEST_F(FitLcell, ARoutingBeforeCellIsTakenOutWithoutTouchingTheLogic) {
  const std::int32_t x = rdf("x", RDFPIN | RDFINP);
  const std::int32_t src = reader("src", 0, -x);
  R(src)->input_eqs[2] = eq({{x}});
  R(src)->lut_inputs[1] = x;
  start();
  const std::string before = database_dump();
  ASSERT_NE(fit_create_routing_cell(src, FIT_LCELL_BEFORE), 0);
  fit_rdf_set_lcell_field(R(src), DB_RDF_LCELL_INSERT_BEFORE_SHIFT, 0);
  fit_qls_remove_all_inserted_lcells();
  EXPECT_EQ(database_dump(), before);
}

// A term shared by a moved and a staying fan-out is copied before it is
// rewritten, so that the staying fan-out still reads the source.
TEST_F(FitLcell, CopiesKeepTheStayingFanOutOnTheSource) {
  const std::int32_t src = rdf("src", RDFMC | RDFCOM);
  const std::int32_t other = rdf("other", RDFMC | RDFCOM);
  const std::int32_t shared = pterm({src, other});
  const std::int32_t moved = rdf("moved", RDFMC | RDFCOM), kept = rdf("kept", RDFMC | RDFCOM);
  R(moved)->input_eqs[0] = eq_of_pterms({shared});
  R(kept)->input_eqs[0] = eq_of_pterms({shared});
  start();
  const std::int32_t n = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  fit_substitute_routing_rdf(n, src, moved, 1, 1);
  EXPECT_TRUE(fit_rdf_found_in_eq(n, R(moved)->input_eqs[0], 0));
  EXPECT_FALSE(fit_rdf_found_in_eq(src, R(moved)->input_eqs[0], 1));
  EXPECT_TRUE(fit_rdf_found_in_eq(src, R(kept)->input_eqs[0], 0));
  EXPECT_NE(R(moved)->input_eqs[0], R(kept)->input_eqs[0]);
  EXPECT_EQ(R(n)->original_id, src);
}

// A clear that the part's macrocell takes inverted from a term but not
// from the global pin (a Basalt macrocell) holds the global's form: the
// term takes its complement.
TEST_F(FitLcell, FanOutsLoseTheGlobalFlagsOfTheSlotsTheNewCellDrives) {
  struct Case {
    std::uint32_t flag;
    int slot;
    std::uint32_t after;
    bool term_inverts = false;  // the term of the slot is inverted where the global is not
  };
  for (const Case& c : {Case{RDFSYN, 2, RDFASY}, Case{RDFGLOE_CELL, 10, 0}, Case{RDFGLCLR_CELL, 3, 0},
                        Case{RDFGLALOAD_CELL, 7, 0}, Case{RDFGLCLR_CELL, 3, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.slot << (c.term_inverts ? " inverting term" : ""));
    const std::int32_t n = rdf("n", RDFMC | RDFCOM);
    const std::int32_t f = reader("f", c.slot, n, RDFMC | RDFCOM | c.flag);
    const std::int32_t g = reader("g", 0, n, RDFMC | RDFCOM | c.flag);
    start();
    const std::uint32_t flags = fit_ddf.hdr.flags;
    if (c.term_inverts) {
      fit_ddf.hdr.flags |= 0x1000000u;  // the clear's inversion depends on its global flag
      device_.ports[3].w[GE_PORT_FORCE_INVERT] = 1;
    }
    fit_correct_global_flags(cell(f), n);
    fit_correct_global_flags(cell(g), n);
    fit_ddf.hdr.flags = flags;
    device_.ports[3].w[GE_PORT_FORCE_INVERT] = 0;
    EXPECT_EQ(R(f)->rdf_bits, RDFMC | RDFCOM | c.after);
    EXPECT_EQ(cell(f)->rdfbits, RDFMC | RDFCOM | c.after);
    EXPECT_EQ(literal(R(f)->input_eqs[c.slot]), c.term_inverts ? -n : n);
    EXPECT_EQ(R(g)->rdf_bits, RDFMC | RDFCOM | c.flag) << "a fan-out reading it elsewhere keeps the flag";
    next_chip();
  }
}

TEST_F(FitLcell, NamesOfInsertedCells) {
  struct Case {
    const char* what;
    int slot, number, inverted, user_after;
    const char* name;
  };
  const Case cases[] = {
      {"before", 0, 0, 0, 0, "~fit~in1"},
      {"an inverted clock", 2, 0, 1, 0, "~fit~nclk"},
      {"a split cell", 11, 3, 0, 0, "~fit~out3"},
      {"the user's cell", 11, 0, 0, FIT_LCELL_BY_USER, "~user~out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t src = rdf("", RDFMC | RDFCOM);
    R(src)->pin_id = node();
    fit_rdf_set_lcell_field(R(src), DB_RDF_LCELL_INSERT_AFTER_SHIFT, c.user_after);
    const std::int32_t n = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    fit_name_lcell_for_back_annotation(src, n, c.slot, c.number, c.inverted);
    EXPECT_STREQ(R(n)->auto_pin_name, c.name);
    EXPECT_TRUE(R(n)->more_bits & DB_RDF_AUTO_PIN_NAME_SUFFIX);
    std::string node;
    int slot = -1, inverted = -1;
    const bool parsed = fit_parse_inserted_lcell_name((std::string("|q") + c.name).c_str(), &node, &slot, &inverted);
    EXPECT_EQ(parsed, c.number == 0 && c.user_after == 0) << "split cells and the user's cells are not restored";
    if (parsed) {
      EXPECT_EQ(node, "|q");
      EXPECT_EQ(slot, c.slot);
      EXPECT_EQ(inverted, c.inverted);
    }
  }
  std::string node;
  int slot = 0, inverted = 0;
  EXPECT_FALSE(fit_parse_inserted_lcell_name("q~fit~bogus", &node, &slot, &inverted)) << "an unknown slot";
  EXPECT_FALSE(fit_parse_inserted_lcell_name("q", &node, &slot, &inverted));
  const std::int32_t unnamed = rdf("", RDFMC | RDFCOM);
  const std::int32_t n = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  fit_name_lcell_for_back_annotation(unnamed, n, 0, 0, 0);
  EXPECT_STREQ(R(n)->auto_pin_name, "") << "no node to name it after";
  EXPECT_EQ(texts(FIT_D_TEXT).back(), "Can't name newly inserted lcell (rdf=" + std::to_string(n) +
                                          ", src=" + std::to_string(unnamed) + ")for back-annotation");
}

// A name and suffix that do not fit the 36-byte field are never cut: the
// cell keeps its name without the suffix and the user is warned.
TEST_F(FitLcell, ANameTooLongForItsFieldIsNotCut) {
  const std::int32_t src = rdf("a_name_of_thirty_characters___", RDFMC | RDFCOM);
  R(src)->reg_id = node();
  start();
  const std::int32_t copy = fit_create_routing_rdf(src, FIT_LCELL_AFTER, 1, 12);
  ASSERT_NE(copy, 0);
  EXPECT_STREQ(R(copy)->auto_pin_name, "a_name_of_thirty_characters___");
  EXPECT_FALSE(R(copy)->more_bits & DB_RDF_AUTO_PIN_NAME_SUFFIX);
  ASSERT_EQ(texts(FIT_W_TEXT).size(), 1u);
  EXPECT_NE(texts(FIT_W_TEXT)[0].find("cannot be back-annotated"), std::string::npos);
}

TEST_F(FitLcell, SlotNamesAndIndexes) {
  const char* names[] = {"in1", "in2", "clk", "clr", "pre", "clken", "adata", "aload", "sclr", "sload", "oe", "out"};
  for (int slot = 0; slot < 12; ++slot) {
    char buffer[8] = "";
    fit_get_rdf_input_equation_name(buffer, slot);
    EXPECT_STREQ(buffer, names[slot]);
    EXPECT_EQ(fit_get_rdf_input_equation_index(names[slot]), slot);
  }
  char untouched[8] = "keep";
  fit_get_rdf_input_equation_name(untouched, 12);
  EXPECT_STREQ(untouched, "keep");
  EXPECT_EQ(fit_get_rdf_input_equation_index("out3"), -1);
}

// A macrocell's logic moves into a buried cell in front of it and comes
// back when the cell is taken out: the database is as it was.
TEST_F(FitLcell, ABeforeCellRoundTripLeavesTheDatabaseAsItWas) {
  const std::int32_t x = rdf("x", RDFPIN | RDFINP);
  const std::int32_t reg = rdf("reg", RDFMC | RDFCOM | RDFPIN | RDFOUT | RDFSYN | 0x20);
  R(reg)->input_eqs[0] = eq({{x, reg}, {-x}});  // feeds itself
  R(reg)->input_eqs[2] = eq({{x}});
  R(reg)->input_eqs[10] = eq({{1}});
  R(reg)->resource = DBRT_DFFE;
  R(reg)->pterms_required = 3;
  start();
  const std::string before = database_dump();
  const std::int32_t n = fit_qls_insert_lcell_before(reg);
  ASSERT_NE(n, 0);
  EXPECT_EQ(literal(R(reg)->input_eqs[0]), n);
  EXPECT_EQ(R(reg)->rdf_bits, RDFMC | RDFCOM | RDFPIN | RDFOUT);
  EXPECT_EQ(R(n)->rdf_bits, RDFMC | RDFCOM | RDFSYN | 0x20 | RDFAUTO);
  EXPECT_EQ(R(n)->resource, DBRT_DFFE);
  EXPECT_EQ(R(reg)->resource, DBRT_SOFT);
  EXPECT_TRUE(fit_rdf_found_in_eq(n, R(n)->input_eqs[0], 0)) << "the moved logic reads its new cell";
  EXPECT_EQ(R(n)->input_eqs[10], fit_gnd_eq);
  EXPECT_EQ(R(reg)->input_eqs[1], fit_gnd_eq);
  EXPECT_TRUE(R(n)->mode_bits & DB_RDF_TURBO_BIT) << "the part's turbo option is on";
  EXPECT_TRUE(R(reg)->mode_bits & DB_RDF_WAS_BEFORE);
  fit_qls_remove_all_inserted_lcells();
  EXPECT_FALSE(R(reg)->mode_bits & DB_RDF_WAS_BEFORE);
  EXPECT_EQ(database_dump(), before);
  fit_qls_remove_all_inserted_lcells();
  EXPECT_EQ(database_dump(), before) << "a second removal finds nothing";
}

// The cells made after a cell (here an output-enable source read in three
// slots, once through a term another reader shares) are taken out between
// passes: the readers read the source again, the source gets its marks
// back, and the records the cells were made of go.
TEST_F(FitLcell, AnAfterCellRoundTripLeavesTheDatabaseAsItWas) {
  const std::int32_t x = rdf("x", RDFPIN | RDFINP);
  const std::int32_t src = rdf("src", RDFMC | RDFCOM);
  R(src)->input_eqs[0] = eq({{x}});
  R(src)->mode_bits |= DB_RDF_OE_SOURCE;
  const std::int32_t shared = pterm({src, -x});
  const std::int32_t a = reader("a", 0, src);
  R(a)->input_eqs[1] = eq_of_pterms({shared});
  const std::int32_t b = rdf("b", RDFMC | RDFCOM);
  R(b)->input_eqs[0] = eq_of_pterms({shared, pterm({-src})});
  const std::int32_t out = reader("out", 10, src, RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(out)->mode_bits |= DB_RDF_USE_OE;
  start();
  const std::string before = database_dump();
  const std::int32_t n = fit_create_routing_cell(src, FIT_LCELL_AFTER);
  ASSERT_NE(n, 0);
  ASSERT_EQ(literal(R(a)->input_eqs[0]), n);
  EXPECT_EQ(fit_remove_routing_cells_after(1), 0) << "a cell that drives an output enable may stay";
  EXPECT_EQ(fit_remove_routing_cells_after(0), 1);
  EXPECT_FALSE(db_is_valid_record(n));
  EXPECT_EQ(database_dump(), before);
  EXPECT_EQ(fit_remove_routing_cells_after(0), 0) << "a second removal finds nothing";
  EXPECT_NE(fit_create_routing_cell(src, FIT_LCELL_AFTER), 0) << "the next pass may insert it again";
}

TEST_F(FitLcell, ABadTurboOptionIsAnInternalError) {
  ge_set_db_value_in_at_struct(GE_AT_TURBO_BIT, 3, &db_rec<db_part>(part_)->attributes);
  const std::int32_t out = reader("out", 0, 1, RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(out)->input_eqs[0] = eq({{rdf("in", RDFPIN | RDFINP)}});
  start();
  fit_qls_insert_lcell_before(out);
  EXPECT_EQ(texts(FIT_I_BAD_OPTION), std::vector<std::string>{"The TURBO logic option of the chip is neither on nor off"});
}

// Input-equation cells: the slot reads the new cell, the new cell the old
// literal, the inversions cancel; removing them gives the slot its
// equation back and frees every record they were made of.
TEST_F(FitLcell, InputEquationCellsRoundTrip) {
  const std::int32_t oe = rdf("oe", RDFPIN | RDFINP);
  const std::int32_t clk = rdf("clk", RDFPIN | RDFINP);
  const std::int32_t out = rdf("", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(out)->pin_id = node();
  R(out)->input_eqs[10] = eq({{oe}});
  R(out)->input_eqs[2] = eq({{-clk}});
  start();
  const std::string before = database_dump();
  const std::int32_t old_oe = R(out)->input_eqs[10];
  const std::int32_t a = fit_insert_input_eq_lcell(out, 10, 0);
  const std::int32_t b = fit_insert_input_eq_lcell(out, 2, 1);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(literal(R(out)->input_eqs[10]), a);
  EXPECT_EQ(literal(R(a)->input_eqs[0]), oe);
  EXPECT_TRUE(R(a)->mode_bits & DB_RDF_OE_SOURCE);
  EXPECT_EQ(R(a)->original_id, old_oe);
  EXPECT_STREQ(R(a)->auto_pin_name, "~fit~oe");
  EXPECT_EQ(literal(R(out)->input_eqs[2]), -b);
  EXPECT_EQ(literal(R(b)->input_eqs[0]), clk) << "the two inversions cancel";
  EXPECT_EQ(R(b)->lut_mask, 0xFF00);
  EXPECT_STREQ(R(b)->auto_pin_name, "~fit~nclk");
  EXPECT_TRUE(R(b)->more_bits & FIT_RDF_INPUT_EQ_CELL);
  fit_delete_all_input_eq_lcells();
  EXPECT_EQ(database_dump(), before);
}

TEST_F(FitLcell, AnInputEquationSlotMustHoldOneLiteral) {
  const std::int32_t x = rdf("x", RDFPIN | RDFINP), y = rdf("y", RDFPIN | RDFINP);
  const std::int32_t c = rdf("c", RDFMC | RDFCOM);
  R(c)->input_eqs[5] = eq({{x, y}});
  start();
  EXPECT_EQ(fit_insert_input_eq_lcell(c, 5, 0), 0);
  ASSERT_EQ(texts(FIT_I_ASSERT).size(), 1u);
  EXPECT_NE(texts(FIT_I_ASSERT)[0].find("DB_PTERM_PTR(old_pt)->count == 2"), std::string::npos);
  EXPECT_EQ(fit_insert_input_eq_lcell(c, 4, 0), 0) << "an empty slot";
}

// Assignments to "<node>~fit~<slot>" recreate the cells of an earlier
// compilation; others are skipped.
TEST_F(FitLcell, AssignmentsRecreateInsertedCells) {
  const std::int32_t x = rdf("x", RDFPIN | RDFINP);
  const std::int32_t q = rdf("q", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(q)->pin_id = node();
  R(q)->input_eqs[0] = eq({{x}});
  const std::int32_t r = rdf("r", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(r)->pin_id = node();
  R(r)->input_eqs[2] = eq({{x}});
  assignments({"q~fit~in1", "r~fit~nclk", "q~fit~out3", "q~user~out", "gone~fit~in1", "q~fit~what"});
  start();
  EXPECT_EQ(fit_restore_fitter_inserted_lcell(), 1);
  EXPECT_TRUE(R(q)->mode_bits & DB_RDF_WAS_BEFORE) << "the before cell is back";
  const std::int32_t before_cell = literal(R(q)->input_eqs[0]);
  EXPECT_STREQ(R(before_cell)->auto_pin_name, "~fit~in1");
  const std::int32_t clock_cell = -literal(R(r)->input_eqs[2]);
  ASSERT_GT(clock_cell, 0) << "the clock cell is inverted";
  EXPECT_STREQ(R(clock_cell)->auto_pin_name, "~fit~nclk");
  EXPECT_EQ(texts(FIT_D_TEXT).back(), "Can't find node 'gone' to restore fitter inserted lcell");
  int made = 0;
  for (std::int32_t id = db_find_next_rdf(0, part_); id != 0; id = db_find_next_rdf(id, part_))
    made += (R(id)->mode_bits & DB_RDF_ROUTING_CELL) != 0;
  EXPECT_EQ(made, 2);
}

// The LAB repair moves the logic of the macrocell whose removal helps the
// LAB most; a LAB that fits is left alone.
TEST_F(FitLcell, TheLabRepairInsertsBeforeTheBestMacrocell) {
  device_.part_mask = 0x2000000;  // a Slate variant: the repairs apply whatever the family
  device_.install();
  fit_ddf.hdr.MaxLABIn = 3;
  std::vector<std::int32_t> inputs;
  for (int k = 0; k < 4; ++k) inputs.push_back(rdf(("i" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
  const std::int32_t wide = rdf("wide", RDFMC | RDFCOM);
  R(wide)->input_eqs[0] = eq({{inputs[0], inputs[1], inputs[2]}});
  const std::int32_t narrow = rdf("narrow", RDFMC | RDFCOM);
  R(narrow)->input_eqs[0] = eq({{inputs[3]}});
  start();
  fit_auto_lcell_insertion = 1;
  Fit_Place_Cell(cell(wide), 2);
  Fit_Place_Cell(cell(narrow), 2);
  EXPECT_EQ(Fit_Count_PIA(fit_lab(2)), 4);
  EXPECT_EQ(fit_qls_insert_lcells_to_fix_lab(2), 1);
  EXPECT_TRUE(R(wide)->mode_bits & DB_RDF_WAS_BEFORE) << "its inputs leave the LAB with its logic";
  EXPECT_FALSE(R(narrow)->mode_bits & DB_RDF_WAS_BEFORE);
  EXPECT_EQ(fit_qls_insert_lcells_to_fix_lab(2), 1) << "a LAB that fits";
  fit_auto_lcell_insertion = 0;
  EXPECT_EQ(fit_qls_insert_lcells_to_fix_lab(2), 0) << "without insertion nothing is tried";
}

TEST_F(FitLcell, MinimalPinsAreDroppedOnlyWhenAllowed) {
  device_.part_mask = 0x2000000;
  device_.install();
  fit_ddf.hdr.MaxLABIn = 1;
  fit_ddf.hdr.BigLABNum = 2;  // both LABs have every pin: the I/O count passes
  const std::int32_t a = rdf("a", RDFPIN | RDFINP), b = rdf("b", RDFPIN | RDFINP);
  const std::int32_t pinned = rdf("pinned", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(pinned)->input_eqs[0] = eq({{a, b}});
  R(pinned)->userpin = device_.vpin_of_cell(2, 0);
  start();
  Fit_Place_Cell(cell(a), 3);
  Fit_Place_Cell(cell(b), 3);
  Fit_Place_Cell(cell(pinned), 2);
  fit_ignore_minimal_pins = 0;
  EXPECT_EQ(fit_qls_ignore_min_pins_to_fix_lab(2), 0);
  EXPECT_EQ(cell(pinned)->userpin, device_.vpin_of_cell(2, 0));
  fit_ignore_minimal_pins = 1;
  EXPECT_EQ(fit_qls_ignore_min_pins_to_fix_lab(2), 1);
  EXPECT_EQ(cell(pinned)->userpin, 0);
  EXPECT_EQ(cell(pinned)->lab, 0);
  EXPECT_EQ(texts(FIT_D_TEXT).back(), "Ignored pin/lab assignment on 'pinned'");
  fit_ignore_minimal_pins = 0;
}

// The user's insertion requests in the RDFs: an input pin gets a cell
// after it, a macrocell one in front, a bidirectional pin's request on its
// input half one in front of its macrocell half.
TEST_F(FitLcell, RequestsInTheRecordsAreCarriedOutOnce) {
  const std::int32_t in = rdf("in", RDFPIN | RDFINP);
  fit_rdf_set_lcell_field(R(in), DB_RDF_LCELL_INSERT_AFTER_SHIFT, FIT_LCELL_BY_USER);
  const std::int32_t mc = reader("mc", 0, in, RDFMC | RDFCOM | RDFPIN | RDFOUT);
  fit_rdf_set_lcell_field(R(mc), DB_RDF_LCELL_INSERT_BEFORE_SHIFT, FIT_LCELL_BY_USER);
  const std::int32_t half = reader("half", 0, in, RDFMC | RDFCOM | RDFOUT | RDFIO);
  const std::int32_t bidir = rdf("bidir", RDFPIN | RDFINP | RDFIO);
  R(bidir)->dualio_id = half;
  fit_rdf_set_lcell_field(R(bidir), DB_RDF_LCELL_INSERT_BEFORE_SHIFT, FIT_LCELL_BY_USER);
  start();
  EXPECT_EQ(fit_qls_insert_user_assigned_lcells(), 1);
  EXPECT_TRUE(R(in)->mode_bits & DB_RDF_WAS_AFTER);
  EXPECT_TRUE(R(mc)->mode_bits & DB_RDF_WAS_BEFORE);
  EXPECT_TRUE(R(half)->mode_bits & DB_RDF_WAS_BEFORE);
  EXPECT_EQ(fit_qls_insert_user_assigned_lcells(), 0);
}

// The user's option on a node: a routing cell after it named "~user~out";
// cells that cannot take one are refused with the reason.
TEST_F(FitLcell, TheUsersOptionInsertsOrSaysWhyNot) {
  struct Case {
    const char* what;
    std::uint32_t bits, mode;
    const char* reason;
  };
  const Case cases[] = {
      {"a register", RDFMC | RDFCOM, 0, nullptr},
      {"a global clock", RDFPIN | RDFINP | RDFCLK, 0, "a global pin"},
      {"a local packed register", RDFMC | RDFCOM, DB_RDF_PACKED_LOCAL, "a local packed register cell"},
      {"a counter", RDFMC | RDFCOM, DB_RDF_COUNTER, "a cell with counter mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fit_test::messages().clear();
    const std::int32_t src = rdf("src", c.bits);
    R(src)->mode_bits |= c.mode;
    R(src)->pin_id = node();
    const std::int32_t a = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign) + sizeof(db_assign_entry));
    db_rec<db_assign>(a)->cnt = 1;
    at_struct& options = db_tail<db_assign_entry>(db_rec<db_assign>(a))[0].attributes;
    ge_init_attribute_struct(&options);
    ge_set_db_value_in_at_struct(GE_AT_INSERT_ADDITIONAL_LOGIC_CELL, 0, &options);
    R(src)->Assign = a;
    const std::int32_t f = reader("f", (c.bits & RDFCLK) ? 2 : 0, src, RDFMC | RDFCOM | RDFSYN);
    start();
    EXPECT_EQ(fit_lcell_user_insert_option(), c.reason == nullptr ? 1 : 0);
    if (c.reason == nullptr) {
      const std::int32_t n = literal(R(f)->input_eqs[0]);
      ASSERT_NE(n, src);
      EXPECT_STREQ(R(n)->auto_pin_name, "~user~out");
      EXPECT_EQ(fit_rdf_lcell_field(R(src), DB_RDF_LCELL_INSERT_AFTER_SHIFT), FIT_LCELL_BY_USER);
    } else {
      EXPECT_EQ(texts(FIT_W_INSERT_REFUSED),
                std::vector<std::string>{std::string("No additional logic cell is inserted after 'src': it is ") + c.reason});
      EXPECT_EQ(literal(R(f)->input_eqs[(c.bits & RDFCLK) ? 2 : 0]), src);
    }
    next_chip();
  }
}

}  // namespace
