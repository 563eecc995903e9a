// Writing a mapped network back into the compiler database (look-up-table
// devices): one logic cell per module, the equations of its inputs, literal
// equations shared per node and polarity, the constants' equations, the
// shared GND cell, pins driven through tri-state buffers, carry chains
// linked both ways, and complemented cones written complemented.  ls_oracle
// finds the cells' logic equal to the network's.

#include "genlib/ge_ddf.h"
#include "ls_oracle.h"
#include "mls_testenv.h"

namespace {

using ls_test::make_db_equation;
using ls_test::make_gate;
using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

class Write : public mls_test::Run {
 protected:
  // Chain links as synthesis leaves them: x reads c's cascade; x and y a
  // carry and its partner sum in one cell; s the sum of carry k.
  static void set_cascade(mls_node* x, mls_node* c) {
    x->cascade_in = c;
    c->cascade_out = x;
  }
  static void pair(mls_node* x, mls_node* y) {
    x->flags |= MLS_NF_CARRY;
    y->flags |= MLS_NF_CARRY_REDUCED;
    x->carry_dual = y;
    y->carry_dual = x;
  }
  static void sum_of(mls_node* s, mls_node* k) {
    s->flags |= MLS_NF_CARRY_REDUCED;
    k->sum_out = s;
    s->carry_in = k;
  }
  std::int32_t cell_of(std::int32_t record) { return node_of(record)->rdf_id; }
  static db_rdf* cell(std::int32_t id) { return db_rec<db_rdf>(id); }
  static int records(std::int32_t type) {
    int n = 0;
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;) ++n;
    return n;
  }
  // The network's logic and the cells' are the same.
  static void expect_cells_equal_network() {
    auto network = mls_eval::network_model(mls_eval::free_storage());
    auto cells = mls_eval::cell_model(mls_eval::free_storage());
    EXPECT_EQ(mls_eval::compare(*network, *cells), "");
  }
};

TEST_F(Write, EveryModuleGetsOneCellWithItsEquationsAndTheCellsComputeTheNetwork) {
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c"), clk = make_input("clk");
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {make_db_equation({{a, -b}, {c}}), 0, clk});
  const std::int32_t r3 = mls_test::make_register(DBRT_DFFE, {0, 0, clk, b});
  *db_source(db_ptr(r3), 0) = -make_db_equation({{a, b}, {-c}});  // written complemented
  const std::int32_t g = make_gate(DBRT_AND2, {a, c});
  const std::int32_t o1 = make_output(r1, "o1"), o2 = make_output(g, "o2"), o3 = make_output(-r3, "o3");
  const std::int32_t o4 = make_output(-g, "o4");
  read_network();
  mark_network();
  mls_test::mark_as_mapped({node_of(g)});
  mls_write_database();
  // Cells: the four pins of input, the two registers, the gate and the four outputs.
  EXPECT_EQ(records(DBRT_RDF), 11);
  for (std::int32_t id : {a, b, c, clk, r1, r3, g, o1, o2, o3, o4}) {
    ASSERT_NE(cell_of(id), 0) << id;
    EXPECT_EQ(db_rec<db_node>(id)->rdf_id, cell_of(id)) << id;
  }
  EXPECT_EQ(cell(cell_of(r1))->reg_id, r1);
  EXPECT_EQ(cell(cell_of(o1))->pin_id, o1);
  EXPECT_EQ(cell(cell_of(a))->rdf_bits & (RDFPIN | RDFINP), RDFPIN | RDFINP);
  EXPECT_EQ(cell(cell_of(r1))->rdf_bits & (RDFMC | RDFASY), RDFMC | RDFASY);
  EXPECT_EQ(cell(cell_of(g))->rdf_bits & (RDFMC | RDFCOM), RDFMC | RDFCOM);
  EXPECT_EQ(cell(cell_of(o2))->resource, DBRT_OUTPUT);
  for (std::int32_t id : {r1, g, o1}) EXPECT_EQ(cell(cell_of(id))->input_eqs[1], mls_gnd_equation) << id;
  // The gate is read plainly by o2 and complemented by o4: one literal equation each.
  EXPECT_NE(node_of(g)->true_literal_eq, 0);
  EXPECT_NE(node_of(g)->inv_literal_eq, 0);
  EXPECT_NE(node_of(g)->true_literal_eq, node_of(g)->inv_literal_eq);
  EXPECT_EQ(cell(cell_of(o2))->input_eqs[0], node_of(g)->true_literal_eq);
  EXPECT_EQ(cell(cell_of(o4))->input_eqs[0], node_of(g)->inv_literal_eq);
  EXPECT_EQ(cell(cell_of(o1))->input_eqs[MLS_OE], mls_vcc_equation);
  expect_cells_equal_network();
}

// The oracle reads a look-up-table cell by its mask over the cells on its
// positions, never by its equations: a mask that does not match the
// network is a difference.
TEST_F(Write, LookUpTableCellsAreReadByTheirMasks) {
  const std::int32_t a = make_input("a"), b = make_input("b"), clk = make_input("clk");
  const std::int32_t g = make_gate(DBRT_AND2, {a, -b});
  make_output(g, "o");
  make_output(mls_test::make_register(DBRT_DFFE, {g, 0, clk}), "q");
  read_network();
  mark_network();
  mls_test::mark_as_mapped({node_of(g)});
  mls_write_database();
  mls_write_lut_info();
  const db_rdf* gate_cell = cell(cell_of(g));
  ASSERT_TRUE(ls_oracle::is_lut_cell(cell_of(g)));
  int ka = -1, kb = -1;
  for (int k = 0; k < 4; ++k) {
    if (gate_cell->lut_inputs[k] == cell_of(a)) ka = k;
    if (gate_cell->lut_inputs[k] == cell_of(b)) kb = k;
  }
  ASSERT_GE(ka, 0);
  ASSERT_GE(kb, 0);
  std::int32_t expected = 0;
  for (int index = 0; index < 16; ++index)
    if (((index >> ka) & 1) && !((index >> kb) & 1)) expected |= 1 << index;
  EXPECT_EQ(gate_cell->lut_mask, expected);
  expect_cells_equal_network();
  // The positions without an input read high, as the programmed cell reads
  // them: a wrong entry for a = 1 and b = 0 is found only where they are 1,
  // and an entry that needs one of them low is never selected.
  const int unused = 0xF & ~(1 << ka) & ~(1 << kb);
  auto differs_after_flipping = [&](int index) {
    cell(cell_of(g))->lut_mask ^= 1 << index;
    auto network = mls_eval::network_model(mls_eval::free_storage());
    auto cells = mls_eval::cell_model(mls_eval::free_storage());
    const std::string difference = mls_eval::compare(*network, *cells);
    cell(cell_of(g))->lut_mask ^= 1 << index;
    return !difference.empty();
  };
  EXPECT_TRUE(differs_after_flipping((1 << ka) | unused));
  EXPECT_FALSE(differs_after_flipping(1 << ka));
}

TEST_F(Write, AModuleWhoseFunctionIsVccTakesTheVccEquation) {
  const std::int32_t soft = make_gate(DBRT_SOFT, {1});
  const std::int32_t o = make_output(soft, "o");
  read_network();
  mark_network();
  mls_test::mark_as_mapped({node_of(soft)});
  mls_write_database();
  EXPECT_EQ(cell(cell_of(soft))->input_eqs[0], mls_vcc_equation);
  EXPECT_NE(cell_of(o), 0);
  expect_cells_equal_network();
}

TEST_F(Write, ABidirectionalPinDrivenThroughATriStateSharesItsCell) {
  const std::int32_t a = make_input("a"), en = make_input("en");
  const std::int32_t tri = mls_test::make_tri(a, en);
  const std::int32_t io = mls_test::make_bidir(tri, "io");
  const std::int32_t g = make_gate(DBRT_AND2, {io, a});
  make_output(g, "o");
  read_network();
  mark_network();
  mls_test::mark_as_mapped({node_of(g)});
  for (int slot : {0, 2}) node_of(tri)->terms[slot].term_flags |= MLS_TF_LUT_INPUT;
  mls_write_database();
  const std::int32_t shared = cell_of(io);
  EXPECT_EQ(cell_of(tri), shared);
  EXPECT_EQ(cell(shared)->tri_id, tri);
  EXPECT_EQ(cell(shared)->pin_id, io);
  EXPECT_NE(cell(shared)->rdf_bits & RDFIO, 0u);  // the pin is read back by logic
  EXPECT_EQ(records(DBRT_RDF), 5);                // a, en, io, the gate and o
  expect_cells_equal_network();
}

// A pin cannot invert what its tri-state buffer drives: an inverted input
// (or a pin reading the buffer inverted) gets a driver of its own polarity,
// which the buffer's support names, so that it keeps a cell of its own and
// the write-back finds one to read (it was dropped as unused, mlsdb 77).
TEST_F(Write, ATriStateDrivingAPinWithAnInvertedInputReadsACellOfItsOwn) {
  for (const bool pin_inverts : {false, true}) {
    SCOPED_TRACE(pin_inverts ? "the pin reads the buffer inverted" : "the buffer's input inverted");
    fresh_database();
    const std::int32_t a = make_input("a"), en = make_input("en");
    const std::int32_t tri = mls_test::make_tri(pin_inverts ? a : -a, en);
    mls_test::make_bidir(pin_inverts ? -tri : tri, "io");
    mls_test::watch_steps({}, false, 9, 12);
    EXPECT_TRUE(run_stage()) << testing::PrintToString(messages());
    EXPECT_EQ(count(MLS_I_INTERNAL), 0);
    for (const std::string& f : mls_test::step_failures()) ADD_FAILURE() << f;
    ASSERT_NE(mls_test::read_model(), nullptr);
    auto cells = mls_eval::cell_model(mls_eval::free_storage());
    EXPECT_EQ(mls_eval::compare(*mls_test::read_model(), *cells), "");
    mls_test::stop_watching();
  }
}

// A register's clear means what the part's description says.  The shipped
// look-up-table parts take a cell's clear as written, so a clear from a pin
// and an absent clear (VCC) are written as the design has them.  With the
// clear forced inverted, as LM0896's description once had it (while the
// fitter, the assembler and this write-back took it as written), the same
// cells clear the register where the design does not: the oracle reads the
// forced inversion on every family and finds them wrong.  It used to read
// it on product-term parts only, and agreed with the write-back.
TEST_F(Write, ARegistersClearMeansWhatThePartsDescriptionSays) {
  for (const bool with_clear : {true, false}) {
    SCOPED_TRACE(with_clear ? "a clear from a pin" : "no clear");
    fresh_database();
    const std::int32_t d = make_input("d"), clk = make_input("clk");
    std::vector<std::int32_t> sources = {d, 0, clk};
    if (with_clear) sources.push_back(make_input("clrn"));
    const std::int32_t r = mls_test::make_register(DBRT_DFFE, sources);
    make_output(r, "q");
    read_network();
    mark_network();
    mls_test::mark_as_mapped({});
    mls_write_database();
    expect_cells_equal_network();
    mls_eval::Options forced = mls_eval::free_storage();
    forced.alter_device = [](ddf& part) {
      ASSERT_GT(part.lc_port_count, MLS_CLR);
      part.lc_ports[MLS_CLR].w[GE_PORT_FORCE_INVERT] = 1;
    };
    auto network = mls_eval::network_model(mls_eval::free_storage());
    auto cells = mls_eval::cell_model(forced);
    EXPECT_EQ(mls_eval::compare(*network, *cells).rfind("clear of record " + std::to_string(r) + " differs", 0), 0u);
  }
}

TEST_F(Write, RegistersWithGndLoadDataShareOneGndCell) {
  const std::int32_t d = make_input("d"), clk = make_input("clk");
  const std::int32_t r1 = mls_test::make_register(DBRT_DFFE, {d, 0, clk});
  const std::int32_t r2 = mls_test::make_register(DBRT_DFFE, {-d, 0, clk});
  make_output(r1, "q1");
  make_output(r2, "q2");
  read_network();
  mark_network();
  for (std::int32_t r : {r1, r2}) mls_set_gnd(&node_of(r)->terms[MLS_ADATA]);
  mls_test::mark_as_mapped({});
  mls_write_database();
  ASSERT_NE(mls_rdf_gnd_id, 0);
  int gnd_cells = 0;
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_RDF)) != 0;)
    gnd_cells += cell(id)->resource == DBRT_GND;
  EXPECT_EQ(gnd_cells, 1);
  for (std::int32_t r : {r1, r2}) {
    EXPECT_EQ(cell(cell_of(r))->input_eqs[MLS_ADATA], mls_rdf_gnd_equation_id);
    EXPECT_EQ(cell(cell_of(r))->lut_inputs[2], mls_rdf_gnd_id);
  }
  EXPECT_STREQ(cell(mls_rdf_gnd_id)->auto_pin_name, "~GND~");
  EXPECT_EQ(cell(mls_rdf_gnd_id)->rdf_bits, RDFMC | RDFCOM | RDFAUTO);
}

TEST_F(Write, ACarryChainOfThreeCellsIsLinkedBothWays) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t c1 = make_gate(DBRT_AND2, {a, b});
  const std::int32_t c2 = make_gate(DBRT_AND2, {c1, a});
  const std::int32_t s3 = make_gate(DBRT_AND2, {c2, -b});
  make_output(s3, "o");
  read_network();
  mark_network();
  mls_node* n1 = node_of(c1);
  mls_node* n2 = node_of(c2);
  mls_node* n3 = node_of(s3);
  mls_test::mark_as_mapped({n1, n2, n3});
  n1->flags |= MLS_NF_CARRY;
  n2->flags |= MLS_NF_CARRY;
  n3->flags |= MLS_NF_CARRY_REDUCED;
  n1->carry_out = n2;
  n2->carry_in = n1;
  n2->sum_out = n3;
  n3->carry_in = n2;
  mls_write_database();
  std::int32_t partner[3];
  const mls_node* chain[3] = {n1, n2, n3};
  for (int k = 0; k < 3; ++k) {
    const std::int32_t own = chain[k]->rdf_id;
    partner[k] = cell(own)->dual_carry_id;
    ASSERT_NE(partner[k], 0) << k;
    EXPECT_EQ(cell(partner[k])->dual_carry_id, own) << k;
    EXPECT_NE(cell(partner[k])->mode_bits & DB_RDF_IS_EMPTY, 0u) << k;
  }
  EXPECT_NE(cell(n1->rdf_id)->mode_bits & DB_RDF_CARRY, 0u);
  EXPECT_NE(cell(n3->rdf_id)->mode_bits & DB_RDF_SUM, 0u);
  EXPECT_NE(cell(partner[2])->mode_bits & DB_RDF_CARRY, 0u);
  // n2 (a carry cell) lends to n1's; the other sides are linked alike.
  EXPECT_EQ(cell(n2->rdf_id)->lender, n1->rdf_id);
  EXPECT_EQ(cell(n1->rdf_id)->borrower, n2->rdf_id);
  EXPECT_EQ(cell(partner[1])->lender, partner[0]);
  EXPECT_EQ(cell(partner[0])->borrower, partner[1]);
  // n3 is a sum cell: its carry side is its partner.
  EXPECT_EQ(cell(partner[2])->lender, n2->rdf_id);
  EXPECT_EQ(cell(n3->rdf_id)->lender, partner[1]);
}

// A cell has one chain input and one chain output.  Each case links four
// mapped gates (n3 reads n1 and n2, n4 reads n3) by carry and cascade links.
// A shape that gives one cell two lenders or two borrowers stops the
// write-back on its own check instead of overwriting one link with the
// other; the others are written with every link named back.
TEST_F(Write, ACellWithTwoChainLendersOrBorrowersIsRefused) {
  using Nodes = mls_node* [4];
  struct Case {
    const char* what;
    void (*links)(Nodes& n);
    bool refused;
  } cases[] = {
      {"a cascade of three",
       [](Nodes& n) {
         set_cascade(n[2], n[1]);
         set_cascade(n[3], n[2]);
       },
       false},
      {"a sum whose cascade input is its carry's partner",
       [](Nodes& n) {
         pair(n[0], n[1]);
         sum_of(n[2], n[0]);
         set_cascade(n[2], n[1]);  // n3's sum side borrows from n2 both ways
       },
       false},
      {"two cascade readers of one cell",
       [](Nodes& n) {
         set_cascade(n[2], n[0]);
         set_cascade(n[3], n[0]);
       },
       true},
      {"a carry that also feeds a cascade",
       [](Nodes& n) {
         n[0]->flags |= MLS_NF_CARRY;
         sum_of(n[2], n[0]);
         set_cascade(n[1], n[0]);
       },
       true},
      {"a sum that takes a carry and another cell's cascade",
       [](Nodes& n) {
         n[0]->flags |= MLS_NF_CARRY;
         sum_of(n[2], n[0]);
         set_cascade(n[2], n[1]);
       },
       true},
      {"a carry's partner that lends to the next sum and feeds a cascade",
       [](Nodes& n) {
         pair(n[0], n[1]);
         sum_of(n[2], n[0]);  // n3 borrows from n2
         set_cascade(n[3], n[1]);
       },
       true},
  };
  for (const Case& c : cases) {
    fresh_database();
    const std::int32_t a = make_input("a"), b = make_input("b");
    const std::int32_t g1 = make_gate(DBRT_AND2, {a, b});
    const std::int32_t g2 = make_gate(DBRT_AND2, {a, -b});
    const std::int32_t g3 = make_gate(DBRT_AND2, {g1, g2});
    const std::int32_t g4 = make_gate(DBRT_AND2, {g3, b});
    make_output(g4, "o");
    read_network();
    mark_network();
    Nodes n = {node_of(g1), node_of(g2), node_of(g3), node_of(g4)};
    mls_test::mark_as_mapped({n[0], n[1], n[2], n[3]});
    c.links(n);
    const int before = count(MLS_I_INTERNAL);
    EXPECT_EQ(ends_normally([] { mls_write_database(); }), !c.refused) << c.what;
    EXPECT_EQ(count(MLS_I_INTERNAL) - before, c.refused ? 1 : 0) << c.what;
    if (c.refused) continue;
    for (const mls_node* x : n) {
      const db_rdf* r = cell(x->rdf_id);
      if (r->lender != 0) EXPECT_EQ(cell(r->lender)->borrower, x->rdf_id) << c.what;
      if (r->borrower != 0) EXPECT_EQ(cell(r->borrower)->lender, x->rdf_id) << c.what;
    }
  }
}

// Cascades that the chain passes would leave as a second link of a cell
// are dropped.  Each case builds carry q and its partner p in one cell (q
// reads a and b, p reads c and d), a gate s reading q and p, a gate m
// reading c and (for the buffering) q, and a reader x of p (a gate reading
// p and a, an OR of them, either as a register's data, or a gate reading p
// and all four inputs), links them and runs one pass: the buffering of
// carries read outside their chain, or the carry/cascade check after
// merging.  The reader takes p as an ordinary input where its table has
// room, else a buffer cell of p with no other link lends it the cascade.
// The network computes the same before and after, and the cells are
// written with one lender and one borrower each, every link named back.
TEST_F(Write, ACascadeThatWouldBeASecondChainLinkIsDroppedAndTheLogicKept) {
  enum class Reader { kAnd, kOr, kRegister, kRegisterOr, kWide };
  enum class Pass { kBuffer, kConflict };
  enum class Fix { kKept, kInput, kThroughBuffer };
  struct Case {
    const char* what;
    Reader reader;
    bool sum_reads_q;     // s is q's sum in the next cell
    bool cascade_into_s;  // s reads p's cascade (else x does)
    Pass pass;
    Fix fix;
  } cases[] = {
      {"a full carry read outside its chain, its partner feeding a cascade", Reader::kAnd, false, false,
       Pass::kBuffer, Fix::kInput},
      {"the same, the reader an OR of the cascade input", Reader::kOr, false, false, Pass::kBuffer,
       Fix::kInput},
      {"the same, the reader a register on its data input", Reader::kRegister, false, false, Pass::kBuffer,
       Fix::kInput},
      {"the same, the register's data an OR of the cascade input", Reader::kRegisterOr, false, false,
       Pass::kBuffer, Fix::kInput},
      {"the same, the reader's table full", Reader::kWide, false, false, Pass::kBuffer, Fix::kThroughBuffer},
      {"a full carry read outside its chain, its sum reading the partner's cascade", Reader::kAnd, true, true,
       Pass::kBuffer, Fix::kInput},
      {"a sum in the next cell, the carry's partner feeding another cell's cascade", Reader::kAnd, true,
       false, Pass::kConflict, Fix::kInput},
      {"the same, the reader a register on its data input", Reader::kRegister, true, false, Pass::kConflict,
       Fix::kInput},
      {"the same, the reader's table full", Reader::kWide, true, false, Pass::kConflict, Fix::kThroughBuffer},
      {"a sum whose cascade input is its carry's partner", Reader::kAnd, true, true, Pass::kConflict,
       Fix::kKept},
  };
  for (const Case& k : cases) {
    fresh_database();
    const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c"), d = make_input("d");
    const std::int32_t clk = make_input("clk");
    const std::int32_t gq = make_gate(DBRT_AND2, {a, b}), gp = make_gate(DBRT_AND2, {c, d});
    const std::int32_t gs = make_gate(DBRT_AND2, {gq, gp});
    const std::int32_t gm = make_gate(DBRT_AND2, {k.pass == Pass::kBuffer ? gq : a, c});
    const std::int32_t side = k.reader == Reader::kWide ? make_gate(DBRT_AND4, {a, -b, c, -d}) : a;
    const bool is_or = k.reader == Reader::kOr || k.reader == Reader::kRegisterOr;
    const bool is_register = k.reader == Reader::kRegister || k.reader == Reader::kRegisterOr;
    const std::int32_t gx = make_gate(is_or ? DBRT_OR2 : DBRT_AND2, {gp, side});
    const std::int32_t reg = is_register ? mls_test::make_register(DBRT_DFFE, {gx, 0, clk}) : 0;
    make_output(gs, "s");
    make_output(gm, "m");
    make_output(reg != 0 ? reg : gx, "x");
    read_network();
    mark_network();
    mls_node *q = node_of(gq), *p = node_of(gp), *s = node_of(gs), *m = node_of(gm);
    mls_node* x = reg != 0 ? node_of(reg) : node_of(gx);
    mls_test::mark_as_mapped({q, p, s, m, node_of(gx)});
    pair(q, p);
    if (k.sum_reads_q) sum_of(s, q);
    mls_node* reader = k.cascade_into_s ? s : x;
    set_cascade(reader, p);
    auto before = mls_eval::network_model();
    if (k.pass == Pass::kBuffer)
      mls_buffer_carry_modules();
    else
      mls_carry_cascade_conflict();
    const mls_node* lends = reader->cascade_in;
    switch (k.fix) {
      case Fix::kKept:
        EXPECT_EQ(lends, p) << k.what;
        EXPECT_EQ(p->cascade_out, reader) << k.what;
        break;
      case Fix::kInput:
        EXPECT_EQ(lends, nullptr) << k.what;
        EXPECT_EQ(p->cascade_out, nullptr) << k.what;
        break;
      case Fix::kThroughBuffer:
        EXPECT_NE(lends, p) << k.what;
        EXPECT_EQ(p->cascade_out, nullptr) << k.what;
        if (lends == nullptr || lends == p) continue;  // the rest would fail for the same reason
        EXPECT_EQ(lends->cascade_out, reader) << k.what;
        EXPECT_EQ(lends->term_count, 1) << k.what;
        EXPECT_EQ(lends->terms[0].node, p) << k.what;
        EXPECT_FALSE(mls_is_inverted(lends->terms[0])) << k.what;
        EXPECT_EQ(lends->carry_in, nullptr) << k.what;
        EXPECT_EQ(lends->carry_dual, nullptr) << k.what;
        break;
    }
    EXPECT_EQ(q->carry_dual, p) << k.what;
    if (k.pass == Pass::kBuffer) {
      // m reads q through the buffer in the next cell, which q lends to.
      const mls_node* buffer = q->carry_term.node;
      EXPECT_NE(buffer, nullptr) << k.what;
      EXPECT_EQ(q->sum_out, buffer) << k.what;
      if (buffer != nullptr) {
        EXPECT_EQ(buffer->carry_in, q) << k.what;
      }
    } else {
      EXPECT_EQ(s->carry_in, q) << k.what;  // the chain stays
    }
    EXPECT_EQ(mls_eval::check_links(), "") << k.what;
    auto after = mls_eval::network_model();
    EXPECT_EQ(mls_eval::compare(*before, *after), "") << k.what;
    // Written as a run writes it: each cell's logic flattened over the cells it reads.
    const int errors = count(MLS_I_INTERNAL);
    const bool written = ends_normally([] {
      mls_flatten_all_lut_nodes();
      mls_write_database();
    });
    EXPECT_TRUE(written) << k.what;
    if (!written) continue;
    EXPECT_EQ(count(MLS_I_INTERNAL), errors) << k.what;
    int lent = 0;
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      if (n->rdf_id == 0) continue;
      const db_rdf* r = cell(n->rdf_id);
      if (r->lender != 0) {
        EXPECT_EQ(cell(r->lender)->borrower, n->rdf_id) << k.what;
      }
      if (r->borrower != 0) {
        EXPECT_EQ(cell(r->borrower)->lender, n->rdf_id) << k.what;
      }
      lent += r->borrower != 0;
    }
    EXPECT_GT(lent, 0) << k.what;  // the chain is written
    if (k.fix != Fix::kInput) {
      EXPECT_EQ(cell(reader->rdf_id)->lender, reader->cascade_in->rdf_id) << k.what;
    }
    expect_cells_equal_network();
  }
}

TEST_F(Write, ACarryOutputReadOutsideItsChainIsAnInternalError) {
  const std::int32_t a = make_input("a"), b = make_input("b");
  const std::int32_t c1 = make_gate(DBRT_AND2, {a, b});
  make_output(c1, "o");
  read_network();
  mark_network();
  mls_test::mark_as_mapped({node_of(c1)});
  node_of(c1)->flags |= MLS_NF_CARRY;
  EXPECT_FALSE(ends_normally([] { mls_write_database(); }));
}

TEST_F(Write, SynthesizedCellsAreMarkedAutomaticAndTheirRegistersGetASuffix) {
  const std::int32_t a = make_input("a"), clk = make_input("clk");
  const std::int32_t r = mls_test::make_register(DBRT_DFFE, {a, 0, clk});
  make_output(r, "q");
  read_network();
  mark_network();
  // A buffer cell made by synthesis in front of the pin.
  mls_node* pin = mls_test::nodes_of_type(DBRT_OUTPUT)[0];
  const mls_term in{0, node_of(r)};
  mls_node* buffer = mls_create_node(&in, 1, node_of(r));
  buffer->db_type = DBRT_MCELL;
  mls_replace_term_node(&pin->terms[0], buffer);
  mls_test::mark_as_mapped({buffer});
  mls_write_database();
  EXPECT_NE(cell(buffer->rdf_id)->rdf_bits & RDFAUTO, 0u);
  EXPECT_EQ(cell(node_of(r)->rdf_id)->rdf_bits & RDFAUTO, 0u);
  EXPECT_EQ(cell(buffer->rdf_id)->reg_id, r);
  EXPECT_EQ(cell(buffer->rdf_id)->reg_sfx, 1);
  EXPECT_EQ(db_rec<db_node>(r)->previous_synthesis_suffix, 1);
  expect_cells_equal_network();
}

}  // namespace
