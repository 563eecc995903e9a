// The factor table, the expression and operator stacks, token lists, the
// hash tables and the rewriting of expander references in product terms.

#include "logsyn/ls_internal.h"
#include "ls_testenv.h"

namespace {

// Each test starts in a begun run with a fresh equation, so the stacks and the factor table it
// reaches through ls_eq start out empty.
class Stack : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    begin();
    fresh_equation();
  }
  // Makes a one-term equation around the factors and returns the id of that single product term,
  // its first tail entry.
  std::int32_t pterm(const std::vector<std::int32_t>& factors) {
    return db_tail<std::int32_t>(db_rec<db_db_equation>(ls_test::make_db_equation({factors})))[0];
  }
};

TEST_F(Stack, FactorIndexesOfIdsAndConstants) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input();
  EXPECT_EQ(ls_db_2_pt(1), 1);
  EXPECT_EQ(ls_db_2_pt(-1), -1);
  EXPECT_EQ(ls_db_2_pt(0), 0);
  int ia = ls_db_2_pt(a);
  // Index 1 belongs to the constant, so the first record entered takes 2 and the next 3; the sign
  // of an id passes through in both directions.
  EXPECT_EQ(ia, 2);
  EXPECT_EQ(ls_db_2_pt(-a), -2);
  EXPECT_EQ(ls_db_2_pt(b), 3);
  EXPECT_EQ(ls_pt_2_db(-3), -b);
  EXPECT_EQ(ls_pt_2_db(4), 0);  // at or above the count
  EXPECT_EQ(ls_pt_2_db(0), 0);
}

TEST_F(Stack, TheTwoHundredAndSeventhRecordFillsTheFactorTable) {
  std::vector<std::int32_t> ids;
  for (int k = 0; k < 207; ++k) ids.push_back(ls_test::make_input());
  // Inputs 0 to 205 take indexes 2 to 207, which uses up the table.
  for (int k = 0; k < 206; ++k) ASSERT_EQ(ls_db_2_pt(ids[k]), k + 2);
  EXPECT_EQ(ls_test::count_reported(LS_F_TOO_COMPLEX), 0);
  EXPECT_EQ(ls_db_2_pt(ids[206]), 0);
  EXPECT_EQ(ls_db_2_pt(ls_test::make_input()), 0);
  // Both refused ids are reported, so the report is not limited to one per equation.
  EXPECT_EQ(ls_test::count_reported(LS_F_TOO_COMPLEX), 2);
  EXPECT_EQ(ls_db_2_pt(-ids[100]), -102);  // entered ids are still found
  fresh_equation();
  // A fresh equation empties the table: the id refused above now gets the first free index.
  EXPECT_EQ(ls_db_2_pt(ids[206]), 2);
}

TEST_F(Stack, ExpressionStackOverflowAndTheMatchingPop) {
  for (int k = 0; k < 255; ++k) ASSERT_NE(ls_push_arg(nullptr), nullptr);
  EXPECT_EQ(ls_push_arg(nullptr), nullptr);
  EXPECT_EQ(ls_test::count_reported(LS_F_STACK_FULL), 1);
  // The refused 256th push still raises the depth, so a caller that pops once for each push stays
  // balanced; the pop below only undoes that count.
  EXPECT_EQ(ls_eq->arg_depth, 256);
  ls_pop_arg();
  EXPECT_EQ(ls_eq->arg_depth, 255);
  // At depth 255 not even one slot can be reserved, while the emptied stack grants all 255 at
  // once.
  EXPECT_EQ(ls_alloc_arg_stack(1), nullptr);
  while (ls_eq->arg_depth > 0) ls_pop_arg();
  EXPECT_NE(ls_alloc_arg_stack(255), nullptr);
  EXPECT_EQ(ls_get_arg_stack(0), nullptr);
  EXPECT_EQ(ls_test::count_reported(LS_I_UNDERFLOW), 1);
}

TEST_F(Stack, OperatorStackKeepsAZeroAboveItsTopAndUndoesAFullPush) {
  ls_push_operator(LS_TOK_AND);
  ls_push_operator(LS_TOK_OR);
  EXPECT_EQ(ls_eq->op_depth, 2);
  // The stack is 1-based: at depth 2 the top is slot 2, and slot 3 holds the zero that ends it.
  EXPECT_EQ(ls_eq->op_stack[2], LS_TOK_OR);
  EXPECT_EQ(ls_eq->op_stack[3], 0);
  ls_pop_operator();
  EXPECT_EQ(ls_eq->op_stack[2], 0);
  // One operator is left from above, so 254 of these pushes reach depth 255 and the other 46 are
  // refused and reported. Unlike the expression stack, a refused push does not move the depth.
  for (int k = 0; k < 300; ++k) ls_push_operator(LS_TOK_AND);
  EXPECT_EQ(ls_eq->op_depth, 255);
  EXPECT_EQ(ls_test::count_reported(LS_F_OPERATORS_FULL), 46);
  ls_eq->op_depth = 0;
  ls_pop_operator();
  EXPECT_EQ(ls_test::count_reported(LS_I_OPERATOR_UNDERFLOW), 1);
}

TEST_F(Stack, ATokenListOfLimitSlotsHoldsLimitMinusOneTokens) {
  // Filled with 7 so that the zero expected in the last slot can only come from ls_add_dbid_2_equ.
  std::vector<std::int32_t> list(16000, 7);
  int position = 0;
  for (int k = 0; k < 15999; ++k) ASSERT_EQ(ls_add_dbid_2_equ(k == 0 ? -5 : 40, list.data(), &position, 16000), 1);
  EXPECT_EQ(list[0], 5);  // parentheses and NOTs are stored unsigned
  EXPECT_EQ(list[15999], 0);
  ls_cur_id_2_report = 77;
  // The last slot is reserved for the terminating zero: the 16000th token is refused, and position
  // and list stay as they were.
  EXPECT_EQ(ls_add_dbid_2_equ(40, list.data(), &position, 16000), 0);
  EXPECT_EQ(position, 15999);
  EXPECT_EQ(list[15999], 0);
  EXPECT_EQ(ls_net_err_msg, LS_F_TOO_COMPLEX);
  EXPECT_EQ(ls_net_err_dbid, 77);
  // The error was left in globals, which would outlive this test.
  ls_net_err_msg = 0;
  ls_net_err_dbid = 0;
}

TEST_F(Stack, HashBucketsAndSharedEquations) {
  // The key is hashed as unsigned: 2^32 - 1 leaves 15 when divided by 127, where a signed -1 would
  // give a remainder of -1, no usable bucket.
  EXPECT_EQ(ls_eq_hash(0, -1, 0), 15u);  // 4294967295 mod 127
  std::int32_t p = pterm({-1});
  EXPECT_EQ(ls_pterm_hash(p), 15u);
  std::int32_t shared = ls_create_equation(0, 5, 40, 0, 40);
  std::int32_t own = ls_create_equation(0, 5 | LS_EQ_PRIVATE, 40, 0, 40);
  EXPECT_EQ(ls_find_equation(5, 40, 0, 40), shared);
  // A private equation is not found even under the exact key it was created with, so it is not
  // shared.
  EXPECT_EQ(ls_find_equation(5 | LS_EQ_PRIVATE, 40, 0, 40), 0);
  EXPECT_NE(own, 0);
  EXPECT_EQ(ls_find_equation(5, 40, 0, 41), 0);
}

TEST_F(Stack, TheNewestEquationOfAKeyIsFoundAmongMany) {
  std::int32_t a = ls_test::make_input();
  std::int32_t first = ls_create_equation(0, 5, a, 0, 40);
  // These share the first three parts of the key and differ in the last, 1000 to 2999, so the
  // lookups must compare the whole key; 3000 is one past them.
  for (std::int32_t k = 0; k < 2000; ++k) ls_create_equation(0, 5, a, 0, 1000 + k);
  std::int32_t newest = ls_create_equation(0, 5, a, 0, 40);
  EXPECT_EQ(ls_find_equation(5, a, 0, 40), newest);
  EXPECT_NE(ls_find_equation(5, a, 0, 2999), 0);
  EXPECT_EQ(ls_find_equation(5, a, 0, 3000), 0);
  // An equation whose key changed in its record is no longer found; the
  // older one of the key is.
  db_rec<db_db_equation>(newest)->output = 42;
  EXPECT_EQ(ls_find_equation(5, a, 0, 40), first);
  // A product term is found by its factors, also after it was filed again
  // under new ones.
  std::int32_t p = pterm({40, -41});
  ls_add_pterm_to_hash_table(p);
  // A probe only: q has the same factors as p but is never filed, so the search must return p.
  std::int32_t q = pterm({40, -41});
  EXPECT_EQ(ls_find_identical_pterm(q), p);
  // The bucket has to be taken before the factor changes: the hash comes from the factors, and the
  // move needs the bucket the term was filed in.
  std::uint32_t bucket = ls_pterm_hash(p);
  db_tail<std::int32_t>(db_rec<db_pterm>(p))[1] = 43;
  ls_move_pterm_in_hash_table(p, bucket);
  EXPECT_EQ(ls_find_identical_pterm(q), 0);
  EXPECT_EQ(ls_find_identical_pterm(pterm({40, 43})), p);
}

TEST_F(Stack, ExpanderReferencesNameTheExpandersProductTerm) {
  std::int32_t a = ls_test::make_input(), b = ls_test::make_input();
  std::int32_t exp_eq = ls_test::make_db_equation({{a, b}});
  std::int32_t p = db_tail<std::int32_t>(db_rec<db_db_equation>(exp_eq))[0];
  std::int32_t between = ls_test::make_input();
  std::int32_t exp = ls_test::make_gate(DBRT_EXP, {exp_eq});
  db_ptr(exp)->flags |= LS_FLAG_CALCULATED;
  // The order expected below rests on this: `between` stands first in the term, and -p must move
  // ahead of it when the factors are sorted again.
  ASSERT_LT(p, between);
  std::int32_t user = pterm({between, exp});
  // Filed under its old factors, so the rewrite must also move it to the bucket of the new ones.
  ls_add_pterm_to_hash_table(user);
  ls_eliminate_exp_primitives();
  const std::int32_t* f = db_tail<std::int32_t>(db_rec<db_pterm>(user));
  // The positive reference to the expander became -P and the factors are
  // sorted again.
  EXPECT_EQ(f[0], -p);
  EXPECT_EQ(f[1], between);
  EXPECT_NE(db_ptr(p)->flags & LS_FLAG_EXPANDER_PTERM, 0u);
  bool filed = false;
  // Walks the bucket that the rewritten factors hash to, where a later search for an identical
  // term would look.
  for (std::int32_t q = ls_pterm_table[ls_pterm_hash(user)]; q != 0; q = db_rec<db_pterm>(q)->hash_link)
    filed = filed || q == user;
  EXPECT_TRUE(filed);
  // No report means the term was found in its old bucket when it was taken out.
  EXPECT_EQ(ls_test::count_reported(LS_I_NOT_IN_BUCKET), 0);
  EXPECT_EQ(ls_find_prim_4_pterm(p), exp);
}

TEST_F(Stack, ExpanderByIndexWalksTheList) {
  std::int32_t a = ls_test::make_input();
  ls_expr* x = ls_test::push_sop({{a}, {-a}});
  int n = ls_eq->nfactors;
  // Expander indexes lie above the factor indexes, and the sign does not matter here: n + 1 names
  // the last of this two-term sum, and n + 2 is past the end, which gives null and a report.
  EXPECT_EQ(ls_get_expander(-(n + 1), x), x->last);
  EXPECT_EQ(ls_get_expander(n + 2, x), nullptr);
  EXPECT_EQ(ls_test::count_reported(LS_I_BAD_EXPANDER), 1);
}

}  // namespace
