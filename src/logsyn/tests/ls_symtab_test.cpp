// The product-term symbol table: lookup and insertion by magnitude, the
// symbols collected from a primitive's equations, loops, a full table, the
// size of the processing table, shrinking, and the filling from the
// outputs.

#include "logsyn/ls_internal.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_db_equation;
using ls_test::make_gate;

// Holds one symbol table at a time. The table's size is not passed to the lookups but read from
// the global ls_num_ps_tab_entries, so table and size must change together.
class SymTab : public ls_test::Run {
 protected:
  void SetUp() override {
    Run::SetUp();
    a = ls_test::make_input(), b = ls_test::make_input();
    begin();
  }
  void TearDown() override {
    ls_free_ps_tab(&table);
    // The size and ls_ps_tab are globals: left alone, the next test would start with this test's
    // size and a pointer into the freed block.
    ls_num_ps_tab_entries = LS_PS_TAB_ENTRIES;
    ls_ps_tab = nullptr;
    Run::TearDown();
  }
  // Frees the table before it, so entry pointers from an earlier call must not be used after this
  // one.
  ls_ps_entry* fresh_table(int n = LS_PS_TAB_ENTRIES) {
    ls_free_ps_tab(&table);
    ls_num_ps_tab_entries = n;
    table = ls_new_ps_tab(n);
    return table->entries();
  }
  std::int32_t first_pterm(std::int32_t eq) { return db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[0]; }
  ls_ps_tab_block* table = nullptr;
  std::int32_t a = 0, b = 0;
};

TEST_F(SymTab, SymbolsAreFoundUnderTheirMagnitude) {
  ls_ps_entry* e = fresh_table();
  // The last argument 1 enters a missing id, 0 only looks it up; the entry stores a even though -a
  // was asked for.
  ls_ps_entry* in = ls_find_in_table(-a, e, 1);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->id, a);
  EXPECT_EQ(ls_find_in_table(a, e, 0), in);
  EXPECT_EQ(ls_find_in_table(b, e, 0), nullptr);
}

TEST_F(SymTab, APrimitiveCollectsItsProductTermsAndTheirFactors) {
  std::int32_t expander_eq = make_db_equation({{a, -b}});
  std::int32_t expander = first_pterm(expander_eq);
  // The constant 1 in the first term must not become a symbol; the second term reads the other
  // equation's product term complemented, as an expander.
  std::int32_t eq = make_db_equation({{a, 1}, {-expander, b}});
  std::int32_t reg = make_gate(DBRT_DFFE, {eq, 0});
  ls_ps_entry* e = fresh_table();
  ls_get_syms_prim(reg, e);
  ls_get_syms_prim(1, e);
  EXPECT_EQ(ls_find_in_table(1, e, 0), nullptr);
  ASSERT_NE(ls_find_in_table(reg, e, 0), nullptr);
  EXPECT_EQ(ls_find_in_table(reg, e, 0)->visited, 1u);
  ls_ps_entry* used = ls_find_in_table(expander, e, 0);
  ASSERT_NE(used, nullptr);
  // Set because the term was reached as a factor of another term; fed_by_exp below marks the term
  // that reads it.
  EXPECT_EQ(used->used_as_exp, 1u);
  EXPECT_EQ(used->is_pterm, 1u);
  EXPECT_EQ(ls_find_in_table(first_pterm(eq), e, 0)->fed_by_exp, 0u);
  std::int32_t second = db_tail<std::int32_t>(db_rec<db_db_equation>(eq))[1];
  EXPECT_EQ(ls_find_in_table(second, e, 0)->fed_by_exp, 1u);
  EXPECT_NE(ls_find_in_table(a, e, 0), nullptr);
  EXPECT_NE(db_ptr(eq)->flags & LS_FLAG_COLLECTED, 0u);
  EXPECT_EQ(ls_pterm_owner_prim(first_pterm(eq)), reg);
  // A product term met first from an equation is not walked again as a
  // factor: it keeps used_as_exp clear.
  ls_ps_entry* e2 = fresh_table();
  std::int32_t direct = make_db_equation({{a}});
  std::int32_t shared = first_pterm(direct);
  std::int32_t later = make_db_equation({{shared, b}});
  // The order matters: with the two calls swapped, `shared` would first be met as a factor.
  ls_get_syms_eq(direct, e2, 0);
  ls_get_syms_eq(later, e2, 0);
  EXPECT_EQ(ls_find_in_table(shared, e2, 0)->used_as_exp, 0u);
}

TEST_F(SymTab, ALoopOfRecordsEnds) {
  std::int32_t reg = make_gate(DBRT_DFFE, {0, 0});
  std::int32_t eq = make_db_equation({{reg, a}});
  // The equation can name the register only once it exists, so the loop is closed afterwards: reg
  // reads eq, and eq reads reg.
  ls_source(reg, 0) = eq;
  ls_ps_entry* e = fresh_table();
  ls_get_syms_prim(reg, e);
  EXPECT_NE(ls_find_in_table(reg, e, 0), nullptr);
  // The mark sits in the record, not in the table, so the walk has to clear it on the way back or
  // it would outlast the table.
  EXPECT_EQ(db_ptr(reg)->flags & LS_FLAG_ON_PATH, 0u);
}

TEST_F(SymTab, AFullTableIsReportedOncePerRecord) {
  ls_ps_entry* e = fresh_table(3);
  // The record the report is made for: both refused lookups below fall under a, which leaves one
  // report.
  ls_cur_id_2_report = a;
  for (int k = 0; k < 3; ++k) ASSERT_NE(ls_find_in_table(ls_test::make_input(), e, 1), nullptr);
  EXPECT_EQ(ls_find_in_table(b, e, 1), nullptr);
  EXPECT_EQ(ls_find_in_table(-b, e, 1), nullptr);
  EXPECT_EQ(ls_test::count_reported(LS_F_SYMBOLS_FULL), 1);
  // Shrunk, the full table ends with the terminator in its spare slot.
  EXPECT_EQ(ls_shrink_sym_table(0, e), 5);
  EXPECT_EQ(e[3].id, 0);
  EXPECT_NE(e[2].id, 0);
}

TEST_F(SymTab, ShrinkingKeepsTheOrderOfTheUsedEntries) {
  ls_ps_entry* e = fresh_table(11);
  // Slots 2, 7 and 9 are filled by hand; shrinking packs them to the front in slot order and puts
  // a zero id behind them.
  e[7].id = 40, e[2].id = 30, e[9].id = 50;
  EXPECT_EQ(ls_shrink_sym_table(0, e), 5);
  EXPECT_EQ(e[0].id, 30);
  EXPECT_EQ(e[1].id, 40);
  EXPECT_EQ(e[2].id, 50);
  EXPECT_EQ(e[3].id, 0);
}

TEST_F(SymTab, TheProcessingTableIsSizedFromTheDesign) {
  // Candidate records already there: the pins and the constant product
  // terms; expanders bring the count to each target.
  auto candidates_to = [&](int target) {
    int now = db_record_count(DBRT_PTERM) + db_record_count(DBRT_EXP) + db_record_count(DBRT_INPUT);
    for (; now < target; ++now) db_malloc_record(DBRT_EXP, 80);
  };
  // Both sides of the steps: 4228 candidates still get 4337 entries and 4229 get 4441, which
  // serves up to 4390, the largest count that gets a table.
  struct Case {
    int count, entries;
  } cases[] = {{50, 211}, {100, 211}, {4228, 4337}, {4229, 4441}, {4336, 4441}, {4390, 4441}};
  for (const Case& k : cases) {
    candidates_to(k.count);
    table = ls_alloc_ps_tab();
    ASSERT_NE(table, nullptr) << k.count;
    EXPECT_EQ(ls_num_ps_tab_entries, k.entries) << k.count;
    ls_free_ps_tab(&table);
  }
  candidates_to(4391);
  EXPECT_EQ(ls_alloc_ps_tab(), nullptr);
  // After the refusal the global holds the count that was needed, not the size of a table;
  // TearDown sets it back.
  EXPECT_EQ(ls_num_ps_tab_entries, 4391);
}

TEST_F(SymTab, TheProcessingTableHoldsEverythingTheOutputsReach) {
  std::int32_t inner = make_gate(DBRT_MCELL, {make_db_equation({{b}}), 0});
  std::int32_t reg = make_gate(DBRT_DFFE, {make_db_equation({{a, inner}}), 0});
  std::int32_t out = make_gate(DBRT_OUTPUT, {make_db_equation({{reg}}), 0});
  // Reads a, but no output reaches it, so it must stay out of the table although a is in it.
  std::int32_t unused = make_gate(DBRT_MCELL, {make_db_equation({{a}}), 0});
  // Allocated after the gates are made, since the size is taken from the records present.
  table = ls_alloc_ps_tab();
  ASSERT_NE(table, nullptr);
  ls_ps_tab = table->entries();
  ls_fill_in_ps_tab();
  for (std::int32_t id : {out, reg, inner, a, b}) {
    ls_ps_entry* e = ls_find_in_table(id, ls_ps_tab, 0);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->visited, 1u);
  }
  EXPECT_EQ(ls_find_in_table(unused, ls_ps_tab, 0), nullptr);
  // Clears the marks but keeps the entries: the lookup below still finds `out`.
  ls_clear_visited();
  EXPECT_EQ(ls_find_in_table(out, ls_ps_tab, 0)->visited, 0u);
}

}  // namespace
