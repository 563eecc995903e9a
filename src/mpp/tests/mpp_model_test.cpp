// The cell model built from the database: cell numbers in the order of the
// fan-in walk, fan-in and fan-out lists, carry partners, very long chains,
// user pins; and the cliques: user cliques and their merges, chain and
// output-pair cliques, and their setup.

#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

std::vector<int> items(const mpp_cell_list& l) { return std::vector<int>(l.items, l.items + l.count); }

class MppModel : public mpp_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    part("AUTO", "top");
  }
  // An input pin, and a macrocell or output pin whose primary input is the
  // product of the given literals.
  std::int32_t input(const char* name) { return rdf(name, RDFPIN | RDFINP); }
  std::int32_t cell(const char* name, std::vector<std::int32_t> literals, std::uint32_t bits = RDFMC) {
    const std::int32_t r = rdf(name, bits);
    R(r)->input_eqs[0] = eq({literals});
    return r;
  }
  std::int32_t output(const char* name, std::vector<std::int32_t> literals) {
    return cell(name, literals, RDFMC | RDFPIN | RDFOUT);
  }
  int cell_of(std::int32_t rdf_id) { return R(rdf_id)->index; }
};

TEST_F(MppModel, CellsAreNumberedInTheOrderOfTheFanInWalk) {
  const std::int32_t a = input("a"), b = input("b");
  const std::int32_t shared = cell("shared", {a, -b});
  const std::int32_t loop = cell("loop", {shared});
  R(loop)->input_eqs[1] = eq({{loop}});  // a register that feeds itself
  const std::int32_t y = output("y", {loop, shared});
  const std::int32_t z = output("z", {-shared});
  R(z)->input_eqs[10] = eq({{DB_VCC_ID}});  // always enabled
  init_model();
  ASSERT_EQ(mpp_cell_count, 6);
  EXPECT_EQ(cell_of(y), 1);
  EXPECT_EQ(cell_of(loop), 2);
  EXPECT_EQ(cell_of(shared), 3);
  EXPECT_EQ(cell_of(a), 4);
  EXPECT_EQ(cell_of(b), 5);
  EXPECT_EQ(cell_of(z), 6);
  EXPECT_EQ(items(mpp_cell[1]->inputs), (std::vector<int>{2, 3}));
  EXPECT_EQ(items(mpp_cell[2]->inputs), (std::vector<int>{3}));
  EXPECT_EQ(items(mpp_cell[2]->outputs), (std::vector<int>{1}));
  EXPECT_EQ(items(mpp_cell[3]->outputs), (std::vector<int>{1, 2, 6}));
  EXPECT_EQ(items(mpp_cell[4]->outputs), (std::vector<int>{3}));
  // The always-enabled output pin feeds the I/O cell first.
  EXPECT_EQ(items(mpp_cell[6]->outputs), (std::vector<int>{0}));
  EXPECT_NE(mpp_cell[6]->flags & MPP_EN, 0u);
  EXPECT_EQ(mpp_cell[1]->flags & MPP_EN, 0u);
  EXPECT_EQ(mpp_macrocell_count, 4);
  EXPECT_EQ(mpp_input_pin_count, 2);
  EXPECT_EQ(mpp_output_pin_count, 2);
  EXPECT_EQ(R(a)->pin_next, a);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

TEST_F(MppModel, ExpanderProductTermsAreCollectedAndTheirCellsAreFanIns) {
  const std::int32_t a = input("a"), b = input("b");
  const std::int32_t expander = pterm({a, b});
  const std::int32_t y = output("y", {-expander});
  R(y)->input_eqs[1] = eq({{-expander}});
  init_model();
  const mpp_cell_t* c = mpp_cell[cell_of(y)];
  EXPECT_EQ(items(c->exp_inputs), (std::vector<int>{expander}));
  EXPECT_EQ(items(c->inputs), (std::vector<int>{2, 3}));
  EXPECT_NE(db_ptr(expander)->flags & 0x4, 0u);
}

TEST_F(MppModel, ACarryRecordBringsInItsPartnerAndTakesItsCellNumber) {
  const std::int32_t a = input("a");
  const std::int32_t sum = cell("sum", {a});
  const std::int32_t carry = cell("carry", {a});
  R(sum)->dual_carry_id = carry;
  R(sum)->mode_bits |= DB_RDF_SUM;
  R(carry)->dual_carry_id = sum;
  R(carry)->mode_bits |= DB_RDF_CARRY;
  const std::int32_t y = output("y", {carry});
  init_model();
  EXPECT_EQ(cell_of(y), 1);
  EXPECT_EQ(cell_of(sum), 2);
  EXPECT_EQ(cell_of(carry), 2);
  EXPECT_EQ(mpp_cell[2]->carry_rdf_id, carry);
  EXPECT_EQ(mpp_cell_count, 3);
}

TEST_F(MppModel, TwoRecordsThatAreEachOthersCarryAreReportedNotWalkedForEver) {
  mpp_internal_to_debug = 1;
  const std::int32_t a = input("a");
  const std::int32_t one = cell("one", {a}), two = cell("two", {a});
  for (auto [r, partner] : {std::pair{one, two}, std::pair{two, one}}) {
    R(r)->dual_carry_id = partner;
    R(r)->mode_bits |= DB_RDF_CARRY;
  }
  output("y", {one});
  init_model();
  EXPECT_EQ(texts(MPP_A_TEXT), std::vector<std::string>{"mppinit: logic cells " + std::to_string(one) + " and " +
                                                         std::to_string(two) + " are each other's carry partner"});
  EXPECT_EQ(mpp_cell_count, 1);
}

TEST_F(MppModel, AChainOfTenThousandStagesBuilds) {
  constexpr int kStages = 10000;
  std::int32_t previous = input("in");
  for (int k = 0; k < kStages; ++k) previous = cell("s", {-previous});
  const std::int32_t y = output("y", {previous});
  init_model();
  ASSERT_EQ(mpp_cell_count, kStages + 2);
  EXPECT_EQ(cell_of(y), 1);
  EXPECT_EQ(cell_of(previous), 2);
  for (int k = 2; k <= kStages + 1; ++k) ASSERT_EQ(items(mpp_cell[k]->inputs), (std::vector<int>{k + 1})) << k;
  EXPECT_EQ(items(mpp_cell[kStages + 2]->outputs), (std::vector<int>{kStages + 1}));
}

TEST_F(MppModel, OnlyPinsWithoutAnAutomaticNameAreTheUsersPins) {
  // "~PIN" and a number is the compiler's name; anything else the user's.
  for (const char* name : {"~PIN12", "~PIN12a", "", "data"}) output("y", {input(name)});
  init_model();
  EXPECT_EQ(mpp_input_pin_count, 4);
  EXPECT_EQ(mpp_user_inputs, 3);
  EXPECT_EQ(mpp_user_outputs, 4);
  EXPECT_EQ(mpp_output_pin_count, 4);
}

// --- Cliques ----------------------------------------------------------------------------------

using MppCliques = MppModel;

TEST_F(MppCliques, TwoCliquesSharingACellBecomeOneAndTheirTypesMerge) {
  start_cells(4);
  const int a = add_cell(0), b = add_cell(0), c = add_cell(0);
  mpp_clique* x = mpp_clique_create(a, "x", 0);
  mpp_clique_add_member(x, b);
  mpp_clique* y = mpp_clique_create(c, "y", 0);
  x->type = 3;
  y->type = 4;
  mpp_clique_add_member(y, b);
  mpp_clique_add_member(y, b);
  EXPECT_EQ(y->members.count, 2);
  EXPECT_EQ(mpp_cell[b]->clique, y);
  mpp_clique* live = mpp_merge_cliques(y, x);
  EXPECT_EQ(live, y);
  EXPECT_EQ(x->merge, y);
  EXPECT_EQ(items(y->members), (std::vector<int>{1, 2, 3}));
  for (int cell : {a, b, c}) EXPECT_EQ(mpp_live_clique(mpp_cell[cell]->clique), y);
  EXPECT_EQ(y->type, 0);
  EXPECT_EQ(texts(MPP_M_CLIQUES_MERGED), std::vector<std::string>{"Cliques 'y' and 'x' share a cell and are merged"});
  const struct {
    int a, b, merged;
  } kTypes[] = {{1, 4, 1}, {4, 3, 0}, {5, 2, 5}, {3, 2, 3}, {2, 2, 2}, {0, 0, 0}};
  for (const auto& t : kTypes) EXPECT_EQ(mpp_choose_merge_clique_type(t.a, t.b), t.merged) << t.a << "," << t.b;
}

TEST_F(MppCliques, SetupGivesMembersInputsSizesAndTheChipsTheirAssignmentsAllow) {
  start_cells(6);
  mpp_chips_used.items = mpp_calloc_of<mpp_chip>(4);
  const int in = add_cell(0), a = add_cell(0), b = add_cell(0), c = add_cell(0);
  connect(a, {in});
  connect(b, {a, in});
  for (int cell : {a, b, c}) mpp_cell[cell]->mcells = 1;
  mpp_clique* free_clique = mpp_clique_create(b, "free", 0);
  mpp_clique_add_member(free_clique, a);
  mpp_clique* fixed = mpp_clique_create(c, "fixed", 0);
  mpp_cell[c]->assign.count = 1;
  mpp_cell[c]->assign.chips[0] = 2;
  mpp_clique_setup();
  EXPECT_EQ(items(free_clique->members), (std::vector<int>{a, b}));
  EXPECT_EQ(items(free_clique->in), (std::vector<int>{in}));
  EXPECT_EQ(free_clique->mcells, 2);
  EXPECT_EQ(std::vector<int>(free_clique->chips, free_clique->chips + 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(free_clique->flags & MPP_CQ_FIXED, 0u);
  EXPECT_EQ(std::vector<int>(fixed->chips, fixed->chips + 2), (std::vector<int>{2, 0}));
  EXPECT_NE(fixed->flags & MPP_CQ_FIXED, 0u);
  EXPECT_EQ(mpp_clique_member(free_clique, a), 1);
  EXPECT_EQ(mpp_clique_member(free_clique, c), 0);
}

TEST_F(MppCliques, MembersAssignedToDifferentChipsAreAnErrorAndTheFirstMembersChipsHold) {
  start_cells(4);
  const int a = add_cell(0), b = add_cell(0);
  mpp_cell[a]->hier = const_cast<char*>("a");
  mpp_cell[b]->hier = const_cast<char*>("b");
  mpp_clique* q = mpp_clique_create(a, "pair", 0);
  mpp_clique_add_member(q, b);
  mpp_cell[a]->assign.count = mpp_cell[b]->assign.count = 1;
  mpp_cell[a]->assign.chips[0] = 2;
  mpp_cell[b]->assign.chips[0] = 3;
  mpp_clique_setup();
  EXPECT_EQ(q->chips[0], 2);
  EXPECT_EQ(texts(MPP_E_TEXT), std::vector<std::string>{"'b' is assigned to another chip than the rest of clique 'pair'"});
  ASSERT_NE(mpp_must_ignore[3], nullptr);
  EXPECT_EQ(mpp_test::shown(mpp_must_ignore[3]), "'b' is assigned to another chip than the rest of clique 'pair'");
}

TEST_F(MppCliques, AChainInTwoUserCliquesMergesThemAllAndOutputPinsPairWithTheirDrivers) {
  ddf family{};
  family.hdr.flags = 0x80000 | 0x300000;
  start_cells(8);
  mpp_auto_ddf = &family;
  const std::int32_t head_rdf = rdf("h", RDFMC), out_rdf = rdf("o", RDFMC | RDFPIN | RDFOUT);
  const int head = add_cell(head_rdf), middle = add_cell(0), tail = add_cell(0), out = add_cell(out_rdf);
  const int lone = add_cell(rdf("l", RDFMC | RDFPIN | RDFOUT));
  mpp_cell[out]->flags |= MPP_O;
  mpp_cell[lone]->flags |= MPP_O;
  R(out_rdf)->input_eqs[0] = eq({{head_rdf}});
  mpp_cell[head]->borrower_cell = middle;
  mpp_cell[middle]->lender_cell = head;
  mpp_cell[middle]->borrower_cell = tail;
  mpp_cell[tail]->lender_cell = middle;
  mpp_clique* u1 = mpp_clique_create(middle, "u1", 0);
  mpp_clique* u2 = mpp_clique_create(tail, "u2", 0);
  mpp_create_hw_cliques();
  mpp_clique* live = mpp_live_clique(mpp_cell[head]->clique);
  ASSERT_NE(live, nullptr);
  for (int cell : {middle, tail, out}) EXPECT_EQ(mpp_live_clique(mpp_cell[cell]->clique), live);
  EXPECT_TRUE(live == u1 || live == u2);
  EXPECT_NE(live->flags & MPP_CQ_HW_MERGED, 0u);
  EXPECT_EQ(items(mpp_cell[out]->output_clique), (std::vector<int>{out, head}));
  // An output pin whose first equation has no literal gets no pair.
  EXPECT_EQ(mpp_cell[lone]->clique, nullptr);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
  mpp_auto_ddf = nullptr;
}

TEST_F(MppCliques, AnInputPinInACliqueAssignmentIsLeftOutWithAWarning) {
  start_cells(2);
  const std::int32_t pin = input("p");
  const int c = add_cell(pin);
  mpp_cell[c]->flags |= MPP_I;
  const std::int32_t a = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign) + sizeof(db_assign_entry));
  db_rec<db_assign>(a)->cnt = 1;
  mpp_get_clique_assign(a, c);
  EXPECT_EQ(mpp_cell[c]->clique, nullptr);
  EXPECT_EQ(texts(MPP_W_TEXT).size(), 1u);
  EXPECT_EQ(mpp_user_assign.cliques, 0);
}

}  // namespace
