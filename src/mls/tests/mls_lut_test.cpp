// Look-up-table data of mapped modules: input positions (register inputs
// on their fixed positions, reserved positions), the order by slack, the
// 16-bit masks evaluated from the node's function, arithmetic pairs sharing
// one mask, the input marks after mapping, and a written cell's mask for
// another input order.

#include "database/db.h"
#include "mls_testenv.h"

namespace {

class Lut : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_open_ddf();
    mls_reset_run_state();
  }
  static mls_node* leaf(std::int32_t slack = 0) {
    mls_node* n = mls_create_node(nullptr, 0, nullptr);
    n->flags |= MLS_NF_SOFT;
    n->slack = slack;
    return n;
  }
  static mls_node* gate(std::int32_t op, std::initializer_list<mls_term> terms) {
    mls_node* n = mls_create_node(terms.begin(), static_cast<int>(terms.size()), nullptr);
    n->op = op;
    return n;
  }
  // A module with the given support members.
  static mls_node* module(mls_node* n, std::initializer_list<mls_node*> support) {
    n->flags |= MLS_NF_SOFT;
    for (mls_node* s : support) mls_add_node_to_support(s, &n->support);
    return n;
  }
  static mls_node* dffe() {
    mls_node* n = mls_create_node(nullptr, MLS_REGISTER_SLOTS, nullptr);
    n->op = MLS_OP_NONE;
    n->db_type = DBRT_DFFE;
    n->is_register = 1;
    n->flags |= MLS_NF_SOFT;
    return n;
  }
  // Table and mask of one module, optionally in the order for speed.
  static std::uint32_t mask_of(mls_node* m, mls_lut_input_table& table, bool sorted = false) {
    mls_get_lut_input_table(m, table);
    if (sorted) mls_sort_lut_inputs_for_speed(m, table);
    return mls_get_lookup_table_mask(m, table) & 0xFFFFu;
  }
  static std::int32_t cell(std::initializer_list<std::int32_t> inputs, std::uint32_t mask) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* r = db_rec<db_rdf>(id);
    r->rdf_bits |= RDFCOM;
    int k = 0;
    for (std::int32_t in : inputs) r->lut_inputs[k++] = in;
    r->lut_mask = static_cast<std::int32_t>(mask);
    return id;
  }
  static mls_term plain(mls_node* n) { return {0, n}; }
  static mls_term inverted(mls_node* n) { return {MLS_TF_INVERT, n}; }
};

TEST_F(Lut, MasksFollowTheFunctionOverThePositions) {
  struct Case {
    const char* what;
    std::uint32_t expected;
  };
  mls_node* a = leaf();
  mls_node* b = leaf();
  mls_node* c = leaf();
  mls_node* inner = gate(MLS_OP_OR, {plain(b), plain(c)});
  const std::vector<std::pair<Case, mls_node*>> cases = {
      {{"and", 0x8888}, module(gate(MLS_OP_AND, {plain(a), plain(b)}), {a, b})},
      {{"or", 0xEEEE}, module(gate(MLS_OP_OR, {plain(a), plain(b)}), {a, b})},
      {{"xor", 0x6666}, module(gate(MLS_OP_XOR, {plain(a), plain(b)}), {a, b})},
      {{"inverted input", 0x5555}, module(gate(MLS_OP_BUFFER, {inverted(a)}), {a})},
      {{"inner gate", 0xA8A8}, module(gate(MLS_OP_AND, {plain(a), plain(inner)}), {a, b, c})},
      {{"inverted inner gate", 0x0202}, module(gate(MLS_OP_AND, {plain(a), inverted(inner)}), {a, b, c})},
      {{"constant one", 0xFFFF}, module(gate(MLS_OP_AND, {mls_term{0, nullptr}}), {})},
  };
  for (const auto& [c_, m] : cases) {
    mls_lut_input_table table;
    EXPECT_EQ(mask_of(m, table), c_.expected) << c_.what;
    for (const mls_node* n : {a, b, c, inner, m}) EXPECT_EQ(n->flags & MLS_NF_MARK, 0u) << c_.what;
  }
  mls_node* pushed = module(gate(MLS_OP_AND, {plain(a), plain(b)}), {a, b});
  pushed->flags |= MLS_NF_NOT_PUSHED;
  mls_lut_input_table table;
  EXPECT_EQ(mask_of(pushed, table), 0x7777u);
}

TEST_F(Lut, FreePositionsAreSortedByDecreasingSlackWithUnusedFirst) {
  mls_node* s5 = leaf(5);
  mls_node* s10 = leaf(10);
  mls_node* s1 = leaf(1);
  mls_node* m = module(gate(MLS_OP_AND, {plain(s5), plain(s10), plain(s1)}), {});
  mls_lut_input_table table{{0, s5}, {0, s10}, {0, nullptr}, {0, s1}};
  mls_sort_lut_inputs_for_speed(m, table);
  EXPECT_EQ(table[0].node, nullptr);
  EXPECT_EQ(table[1].node, s10);
  EXPECT_EQ(table[2].node, s5);
  EXPECT_EQ(table[3].node, s1);

  // Equal slacks keep their order; sum, carry and counter cells keep theirs.
  mls_node* e1 = leaf(3);
  mls_node* e2 = leaf(3);
  mls_lut_input_table equal{{0, e1}, {0, e2}, {0, nullptr}, {0, nullptr}};
  mls_sort_lut_inputs_for_speed(m, equal);
  EXPECT_EQ(equal[2].node, e1);
  EXPECT_EQ(equal[3].node, e2);
  m->flags |= MLS_NF_CARRY;
  mls_lut_input_table kept{{0, s1}, {0, s10}, {0, nullptr}, {0, nullptr}};
  mls_sort_lut_inputs_for_speed(m, kept);
  EXPECT_EQ(kept[0].node, s1);
  EXPECT_EQ(kept[1].node, s10);
}

TEST_F(Lut, RegisterInputsTakeTheirFixedPositions) {
  mls_node* ce = leaf(-50);
  mls_node* a = leaf(1);
  mls_node* b = leaf(9);
  mls_node* d = gate(MLS_OP_AND, {plain(a), plain(b)});
  mls_node* r = dffe();
  mls_set_term(&r->terms[MLS_IN1], d, 0);
  mls_set_term(&r->terms[MLS_CLKEN], ce, 0);
  module(r, {a, ce, b});
  mls_lut_input_table table;
  // The clock enable stays at 0 through the sort although it is the most
  // critical input; the others sort by slack.
  EXPECT_EQ(mask_of(r, table, true), 0xF000u);  // the data input a AND b, with a on 3 and b on 2
  EXPECT_EQ(table[0].node, ce);
  EXPECT_EQ(table[1].node, nullptr);
  EXPECT_EQ(table[2].node, b);
  EXPECT_EQ(table[3].node, a);

  // A clock enable tied to 0 reserves position 0.
  mls_node* r0 = dffe();
  mls_set_term(&r0->terms[MLS_IN1], d, 0);
  mls_set_gnd(&r0->terms[MLS_CLKEN]);
  module(r0, {a, b});
  mls_lut_input_table reserved;
  mls_get_lut_input_table(r0, reserved);
  EXPECT_EQ(reserved[0].reserved, 1);
  EXPECT_EQ(reserved[1].node, a);
  EXPECT_EQ(reserved[2].node, b);
}

// A register whose one input is a logic cell: in the logic array the input
// is sorted onto the fastest position, D; an I/O-cell register keeps it on
// A, the I/O cell's only data input (on D the cell would have no data path).
TEST_F(Lut, AnIoCellRegisterTakesItsDataOnInputA) {
  struct Row {
    const char* what;
    bool io_cell;
    bool inverted;
    int position;
    std::uint32_t mask;
  };
  const Row rows[] = {
      {"register in the logic array", false, false, 3, 0xFF00},
      {"register in the logic array, inverted data", false, true, 3, 0x00FF},
      {"I/O-cell register", true, false, 0, 0xAAAA},
      {"I/O-cell register, inverted data", true, true, 0, 0x5555},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    mls_node* d = module(gate(MLS_OP_AND, {plain(leaf(4)), plain(leaf(7))}), {});
    mls_node* r = dffe();
    mls_set_term(&r->terms[MLS_IN1], d, row.inverted ? MLS_TF_INVERT : 0);
    if (row.io_cell) r->flags |= MLS_NF_PERIPHERAL;
    module(r, {d});
    mls_lut_input_table table;
    EXPECT_EQ(mask_of(r, table, true), row.mask);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(table[k].node, k == row.position ? d : nullptr) << k;
  }
}

TEST_F(Lut, InputsThatDoNotFitAreAnInternalError) {
  mls_node* m = module(gate(MLS_OP_AND, {}), {leaf(), leaf(), leaf()});
  m->flags |= MLS_NF_CARRY;  // a carry half takes only positions 0 and 1
  mls_lut_input_table table;
  EXPECT_FALSE(ends_normally([&] { mls_get_lut_input_table(m, table); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
}

TEST_F(Lut, AnArithmeticPairSharesOneMaskAndItsInputs) {
  mls_node* q = leaf();
  mls_node* s = leaf();
  q->flags |= MLS_NF_CARRY;
  s->flags |= MLS_NF_CARRY_REDUCED;
  q->carry_dual = s;
  s->carry_dual = q;
  q->lut_mask = 0x00E8;
  s->lut_mask = 0x9600;
  q->rdf_id = cell({0, 7, 0, 0}, 0x00E8);
  s->rdf_id = cell({5, 0, 0, 0}, 0x9600);
  mls_merge_sum_and_carry_masks();
  for (const mls_node* n : {q, s}) {
    EXPECT_EQ(n->lut_mask, 0x96E8u);
    const db_rdf* r = db_rec<db_rdf>(n->rdf_id);
    EXPECT_EQ(r->lut_mask, 0x96E8);
    EXPECT_EQ(r->lut_inputs[0], 5);
    EXPECT_EQ(r->lut_inputs[1], 7);
  }
  db_rec<db_rdf>(s->rdf_id)->lut_inputs[2] = 3;
  db_rec<db_rdf>(q->rdf_id)->lut_inputs[2] = 4;
  EXPECT_FALSE(ends_normally([&] { mls_merge_sum_and_carry_masks(); }));
}

TEST_F(Lut, DevicesWithInvertedInputsComplementTheVariableMasksOfLogic) {
  mls_node* a = leaf();
  mls_node* pin = leaf();
  pin->flags |= MLS_NF_PIN;
  mls_ddf.hdr.flags |= MLS_DDF_LUT_INPUTS_INVERTED;
  mls_set_lut_mask(a, 0xAAAA);
  mls_set_lut_mask(pin, 0xAAAA);
  EXPECT_EQ(a->lut_mask_work & 0xFFFFu, 0x5555u);
  EXPECT_EQ(pin->lut_mask_work & 0xFFFFu, 0xAAAAu);
  EXPECT_NE(a->flags & MLS_NF_MARK, 0u);
}

TEST_F(Lut, MappedPrimitivesMarkTheirDataTermsAsCellInputs) {
  mls_node* a = leaf();
  mls_node* b = leaf();
  mls_node* c = leaf();
  mls_node* inner = gate(MLS_OP_OR, {plain(b), plain(c)});
  mls_node* top = gate(MLS_OP_AND, {plain(a), plain(inner)});
  mls_node* r = dffe();
  mls_set_term(&r->terms[MLS_IN1], top, 0);
  mls_set_term(&r->terms[MLS_CLKEN], a, 0);
  r->terms[MLS_IN1].term_flags |= MLS_TF_LUT_INPUT;  // stale mark from an earlier pass
  // Terms into a cell's function are marked where they leave the cone.
  mls_node* wire = mls_create_node(nullptr, 2, nullptr);
  wire->op = MLS_OP_NONE;
  wire->flags |= MLS_NF_SOFT;
  mls_set_term(&wire->terms[0], top, 0);
  mls_set_term(&wire->terms[1], b, 0);
  mls_clear_all_lut_inputs();
  EXPECT_EQ(r->terms[MLS_IN1].term_flags & MLS_TF_LUT_INPUT, 0u);
  EXPECT_NE(r->terms[MLS_CLKEN].term_flags & MLS_TF_LUT_INPUT, 0u);
  EXPECT_NE(wire->terms[1].term_flags & MLS_TF_LUT_INPUT, 0u);

  // The support of a gate cone reaches to the marked terms.
  for (mls_node* n : {top, inner})
    for (int i = 0; i < n->term_count; ++i) n->terms[i].term_flags |= MLS_TF_LUT_INPUT;
  top->terms[1].term_flags &= ~MLS_TF_LUT_INPUT;
  mls_support_set set{};
  mls_get_node_support(top, &set);
  ASSERT_EQ(set.count, 3);
  EXPECT_EQ(set.nodes[0], a);
  EXPECT_TRUE(mls_node_is_in_support(b, &set));
  EXPECT_TRUE(mls_node_is_in_support(c, &set));
  inner->flags |= MLS_NF_FIXED;
  EXPECT_FALSE(ends_normally([&] { mls_get_node_support(top, &set); }));
}

TEST_F(Lut, AWrittenCellGivesItsMaskForAnotherInputOrder) {
  const std::int32_t a = 11, b = 12;
  const std::int32_t and2 = cell({a, b, 0, 0}, 0xFFFF8888u);  // upper bits are ignored
  struct Case {
    std::int32_t order[4];
    std::int32_t expected;
  };
  const Case cases[] = {
      {{b, a, 0, 0}, 0x8888},
      {{0, 0, a, b}, 0xF000},
      {{a, 0, b, 0}, 0xA0A0},
      {{a, b, 0, 0}, 0x8888},
  };
  for (const Case& c : cases) EXPECT_EQ(mls_rearrange_lut_inputs(and2, c.order), c.expected);
  const std::int32_t inv = cell({a, 0, 0, 0}, 0x5555);
  const std::int32_t to_three[4] = {0, 0, 0, a};
  EXPECT_EQ(mls_rearrange_lut_inputs(inv, to_three), 0x00FF);
}

TEST_F(Lut, RearrangingWithInputsTheCellLacksIsAnInternalError) {
  const std::int32_t a = 11, b = 12;
  const std::int32_t and2 = cell({a, b, 0, 0}, 0x8888);
  const std::int32_t stranger[4] = {a, 13, 0, 0};
  const std::int32_t too_many[4] = {a, b, 13, 0};
  const std::int32_t twice[4] = {a, a, 0, 0};
  for (const std::int32_t* order : {stranger, too_many, twice})
    EXPECT_FALSE(ends_normally([&] { mls_rearrange_lut_inputs(and2, order); }));
  // A mask that reads a position without input.
  const std::int32_t reads_unused = cell({a, 0, 0, 0}, 0x8888);
  const std::int32_t keep[4] = {a, 0, 0, 0};
  EXPECT_FALSE(ends_normally([&] { mls_rearrange_lut_inputs(reads_unused, keep); }));
  // A record without look-up table.
  const std::int32_t plain_cell = cell({a, b, 0, 0}, 0x8888);
  db_rec<db_rdf>(plain_cell)->rdf_bits &= ~RDFCOM;
  const std::int32_t swap[4] = {b, a, 0, 0};
  EXPECT_FALSE(ends_normally([&] { mls_rearrange_lut_inputs(plain_cell, swap); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 5);
}

}  // namespace
