// The partitioner's memory, lists and equation slots: the counted
// allocator and the typed pools with their block limits, the sorted integer
// lists with their free list and conversions, and the embedded-array
// bookkeeping of a global-signal table.

#include "genlib/ge_alloc.h"
#include "mpp_testenv.h"

namespace {

using mpp_test::texts;

class MppMemory : public mpp_test::Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    mpp_init_vars();
    mpp_alloc_type_init();
  }
};

TEST_F(MppMemory, IntsFillABlockToOneShortOfItsEndAndALargeRequestTakesABlockOfItsOwn) {
  int* first = mpp_alloc_of<int>(MPP_POOL_INT, 1999);
  EXPECT_EQ(static_cast<void*>(first), mpp_pool(MPP_POOL_INT).blocks[0]);
  EXPECT_EQ(mpp_pool(MPP_POOL_INT).block, 0);
  int* next = mpp_alloc_of<int>(MPP_POOL_INT, 1);
  EXPECT_EQ(mpp_pool(MPP_POOL_INT).block, 1);
  EXPECT_EQ(static_cast<void*>(next), mpp_pool(MPP_POOL_INT).blocks[1]);
  int* large = mpp_alloc_of<int>(MPP_POOL_INT, 3000);
  EXPECT_EQ(mpp_pool(MPP_POOL_INT).block, 2);
  EXPECT_GE(ge_alloc_size(large), 12000u);
  for (int k = 0; k < 3000; ++k) EXPECT_EQ(large[k], 0) << k;
  mpp_alloc_of<int>(MPP_POOL_INT, 1);
  EXPECT_EQ(mpp_pool(MPP_POOL_INT).block, 3);
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

TEST_F(MppMemory, TheFiveHundredAndFirstBlockIsRefusedWithoutWritingPastTheBlockTable) {
  for (int k = 1; k < MPP_POOL_BLOCKS; ++k) ASSERT_NE(mpp_alloc_type(MPP_POOL_DBID, 2000), nullptr) << k;
  EXPECT_EQ(mpp_pool(MPP_POOL_DBID).block, MPP_POOL_BLOCKS - 1);
  EXPECT_EQ(mpp_alloc_type(MPP_POOL_DBID, 2000), nullptr);
  EXPECT_EQ(texts(MPP_I_POOL_FULL), std::vector<std::string>{"mppmem: memory pool 4 is full"});
  EXPECT_EQ(mpp_pool(MPP_POOL_DBID).block, MPP_POOL_BLOCKS - 1);
}

TEST_F(MppMemory, EveryPoolHandsOutZeroedRoomAndAnUnknownTypeNone) {
  for (int type = 0; type < MPP_POOL_COUNT; ++type) {
    const auto* room = static_cast<const unsigned char*>(mpp_alloc_type(type, 3));
    ASSERT_NE(room, nullptr) << type;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(room[k], 0) << type;
  }
  EXPECT_EQ(mpp_alloc_type(MPP_POOL_COUNT, 1), nullptr);
  EXPECT_EQ(texts(MPP_I_POOL_TYPE), std::vector<std::string>{"mppmem: no memory pool of type 9"});
  mpp_alloc_type_init();
  EXPECT_EQ(texts(MPP_I_POOL_ARRAY).size(), 9u);
}

TEST_F(MppMemory, AZeroSizeRequestCountsNothingSoTheEndOfTheStageFindsNoLeak) {
  const long calls = mpp_tot_alloc_calls;
  EXPECT_EQ(mpp_calloc(0, 4), nullptr);
  EXPECT_EQ(mpp_tot_alloc_calls, calls);
  EXPECT_EQ(mpp_calloc(1, 0), nullptr);
  EXPECT_EQ(texts(MPP_I_ALLOC_SIZE), std::vector<std::string>{"mppmem: an allocation of 1 elements of 0 bytes is too large"});
  EXPECT_EQ(mpp_calloc(600000, 4), nullptr);
  EXPECT_EQ(texts(MPP_I_ALLOC_SIZE).size(), 2u);
  const long bytes = mpp_totmem;
  void* block = mpp_calloc(2, 8);
  EXPECT_EQ(mpp_tot_alloc_calls, calls + 1);
  EXPECT_EQ(mpp_totmem, bytes + static_cast<long>(ge_alloc_size(block)));
  const long peak = mpp_max_alloc;
  mpp_free_func(&block);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(mpp_tot_alloc_calls, calls);
  EXPECT_EQ(mpp_totmem, bytes);
  EXPECT_EQ(mpp_max_alloc, peak);
}

TEST_F(MppMemory, ABlockNotReturnedAtTheEndOfTheStageIsAnInternalError) {
  void* kept = mpp_calloc(1, 100);
  const long bytes = static_cast<long>(ge_alloc_size(kept));
  mpp_free_all_memory();
  ASSERT_EQ(texts(MPP_I_MEMORY_LEFT).size(), 1u);
  EXPECT_EQ(texts(MPP_I_MEMORY_LEFT)[0], "mppinit: 1 allocations of " + std::to_string(bytes) + " bytes were not returned");
  mpp_free_func(&kept);
  mpp_test::messages().clear();
  // Pools never set up are left alone, and freeing twice is harmless.
  mpp_free_all_alloc_types();
  EXPECT_EQ(mpp_pool(MPP_POOL_INT).blocks, nullptr);
}

TEST_F(MppMemory, ARegrownCellListKeepsItsItems) {
  mpp_cell_list list{0, 0, nullptr};
  for (int k = 1; k <= 40; ++k) {
    if (list.count == list.capacity) mpp_realloc_cell_list(&list, 32);
    list.items[list.count++] = k;
  }
  EXPECT_EQ(list.capacity, 64);
  for (int k = 0; k < 40; ++k) EXPECT_EQ(list.items[k], k + 1);
}

// --- Lists ---------------------------------------------------------------------------------

std::vector<int> values(const mpp_int_node* list) {
  std::vector<int> v;
  for (; list != nullptr; list = list->next) v.push_back(list->value);
  return v;
}

TEST_F(MppMemory, SortedListsKeepOneNodeAValueAndGiveNodesBackToTheFreeList) {
  mpp_int_node* list = nullptr;
  const int start = mpp_pool(MPP_POOL_LIST).index;
  for (int v : {5, 3, 5, 9, 3}) mpp_place_int(&list, v);
  EXPECT_EQ(values(list), (std::vector<int>{3, 5, 9}));
  // Two duplicates went back; the first was taken again by 9.
  EXPECT_EQ(mpp_pool(MPP_POOL_LIST).index - start, 4);
  EXPECT_EQ(mpp_free_list_count, 1);
  EXPECT_EQ(mpp_count_int_list(list), 3);
  const struct {
    int after, next;
  } kNext[] = {{0, 3}, {5, 9}, {9, 0}, {4, 0}};
  for (const auto& n : kNext) EXPECT_EQ(mpp_get_next_item_in_list(list, n.after), n.next) << n.after;
  EXPECT_EQ(mpp_in_list(list, 9), 1);
  EXPECT_EQ(mpp_in_list(list, 4), 0);
  mpp_cell_list cells{};
  mpp_int_list_to_cell_list(&cells, list, 5);
  EXPECT_EQ(cells.count, 2);
  EXPECT_EQ(cells.capacity, 4);
  EXPECT_EQ(std::vector<int>(cells.items, cells.items + 2), (std::vector<int>{3, 9}));
  mpp_add_item_to_list(&list, 7);
  EXPECT_EQ(values(list), (std::vector<int>{7, 3, 5, 9}));
  mpp_free_int_list(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(mpp_free_list_count, 4);
  // The free list serves the next lists before the pool does.
  const mpp_pool_state before = mpp_pool(MPP_POOL_LIST);
  for (int v = 1; v <= 4; ++v) mpp_place_int(&list, v);
  EXPECT_EQ(mpp_pool(MPP_POOL_LIST).index, before.index);
  EXPECT_EQ(mpp_free_list_count, 0);
  mpp_free_int_list(&list);
  mpp_cell_list empty{};
  EXPECT_EQ(mpp_rdf_list_to_array(&empty, nullptr), 0);
  EXPECT_EQ(empty.capacity, 1);
}

TEST_F(MppMemory, PackingCostsCountDistinctInputsAndExpandersOfAGroupAgainstItsLocalSet) {
  mpp_free_all_memory();
  const std::int32_t e1 = pterm({}), e2 = pterm({}), e3 = pterm({});
  start_cells(6);
  for (int k = 0; k < 6; ++k) add_cell(0);
  connect(1, {5, 6});
  connect(2, {6});
  connect(3, {5});
  auto expanders = [](int cell, std::vector<int> e) {
    mpp_cell_t* c = mpp_cell[cell];
    c->exp_inputs = {static_cast<int>(e.size()), static_cast<int>(e.size()), mpp_alloc_of<int>(MPP_POOL_DBID, 4)};
    for (std::size_t k = 0; k < e.size(); ++k) c->exp_inputs.items[k] = e[k];
  };
  for (int cell : {1, 2, 3}) mpp_cell[cell]->mcells = 1;
  mpp_int_node* group = nullptr;
  mpp_place_int(&group, 1);
  mpp_place_int(&group, 2);
  mpp_packing_cost cost{};
  // Without expander product terms the expander figures are 0, whatever the local set holds.
  expanders(3, {e1, e2});
  mpp_int_list_to_packing_cost(&cost, group, 3, 4);
  EXPECT_EQ(cost.count, 2);
  EXPECT_EQ(std::vector<int>(cost.cells, cost.cells + 2), (std::vector<int>{1, 2}));
  EXPECT_EQ(cost.extra_mcells, 1);
  EXPECT_EQ(cost.inputs, 2);
  EXPECT_EQ(cost.inputs_over_local, 1);
  EXPECT_EQ(cost.inputs_saved, 1 + 0 - 2);
  EXPECT_EQ(cost.exps + cost.exps_over_local + cost.exps_saved, 0);
  expanders(1, {e2, e3});
  expanders(2, {e3});
  mpp_int_list_to_packing_cost(&cost, group, 3, 4);
  EXPECT_EQ(cost.exps, 2);
  EXPECT_EQ(cost.exps_over_local, 0);
  EXPECT_EQ(cost.exps_saved, 2 + 0 - 2);
  mpp_cell_size_list sized{};
  mpp_int_list_to_cell_size_list(&sized, group, 0);
  EXPECT_EQ(sized.count, 2);
  EXPECT_EQ(sized.mcells, 2);
  EXPECT_EQ(sized.second, 2);
  mpp_free_int_list(&group);
  mpp_int_list_to_packing_cost(nullptr, nullptr, 0, 0);
  EXPECT_EQ(texts(MPP_I_TEXT), std::vector<std::string>{"mpplist: NULL packing cost structure"});
}

// --- Equation slots and embedded arrays -----------------------------------------------------

class MppRam : public mpp_test::Env {
 protected:
  // A memory slice of `words` words whose inputs are the equation ids given
  // in slots 1 to 3 and whose mode is `bits`.
  int slice(int words, std::vector<std::int32_t> inputs, std::uint32_t bits = 0) {
    const std::int32_t segment = db_malloc_record(DBRT_RAM_SLICE, sizeof(db_ram_slice));
    db_rec<db_ram_slice>(segment)->first_address = 16;
    db_rec<db_ram_slice>(segment)->last_address = 16 + words - 1;
    const std::int32_t ram = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
    db_rdf_ram* s = db_rec<db_rdf_ram>(ram);
    s->ram_slice_id = segment;
    s->ram_bits = bits;
    for (std::size_t k = 0; k < inputs.size(); ++k) s->source_eqs[k + 1] = inputs[k];
    const std::int32_t r = rdf("slice", 0x8000);
    R(r)->ram_rdf = ram;
    const int cell = add_cell(r);
    mpp_cell[cell]->ram_rdf_id = ram;
    mpp_init_ram_info(cell);
    return cell;
  }
  std::vector<std::pair<int, int>> column() const {
    std::vector<std::pair<int, int>> rows;
    for (int k = 0; k < MPP_GLOBAL_ROWS && table_[k].ram_slice != 0; ++k) rows.push_back({table_[k].ram_slice, table_[k].bits});
    return rows;
  }
  mpp_global_row table_[MPP_GLOBAL_ROWS] = {};
};

TEST_F(MppRam, SlicesOfOneMemoryShareARowAndLeaveItWhenTheLastGoes) {
  start_cells(8);
  const std::int32_t clock = eq({{1}}), we = eq({{1}});
  const int a = slice(256, {clock, 0, we}), b = slice(128, {clock, 0, we});
  const int other_input = slice(64, {clock, eq({{1}}), we}), other_mode = slice(32, {clock, 0, we}, 0x4);
  EXPECT_EQ(mpp_cell[a]->ram_words, 256);
  for (int c : {a, b, other_input, other_mode}) mpp_add_ram_to_global(c, table_);
  const int sa = mpp_cell[a]->ram_slice;
  EXPECT_EQ(column(), (std::vector<std::pair<int, int>>{{sa, 384}, {mpp_cell[other_input]->ram_slice, 64},
                                                         {mpp_cell[other_mode]->ram_slice, 32}}));
  EXPECT_EQ(mpp_delete_ram_from_global(a, table_), 0);
  EXPECT_EQ(column().front(), std::make_pair(sa, 128));
  EXPECT_EQ(mpp_delete_ram_from_global(b, table_), 1);
  EXPECT_EQ(column().size(), 2u);
  EXPECT_EQ(column().front().first, mpp_cell[other_input]->ram_slice);
  EXPECT_EQ(mpp_delete_ram_from_global(b, table_), 0);
}

TEST_F(MppRam, EachGroupTakesWholeBlocks) {
  start_cells(4);
  mpp_capacity part{};
  part.eab_bits = 2048;
  const struct {
    int words;
    int blocks;
  } kCases[] = {{2048, 1}, {2049, 2}, {1, 1}};
  for (const auto& c : kCases) {
    mpp_global_row table[MPP_GLOBAL_ROWS] = {};
    table[0] = {{}, 99, c.words, 0};
    EXPECT_EQ(mpp_count_ram_in_global(table, &part), c.blocks) << c.words;
  }
  mpp_global_row two[MPP_GLOBAL_ROWS] = {};
  two[0] = {{}, 99, 1024, 0};
  two[1] = {{}, 98, 1024, 0};
  EXPECT_EQ(mpp_count_ram_in_global(two, &part), 2);
}

TEST_F(MppRam, AFullColumnRefusesANewGroupAndClosesUpWhenOneGoes) {
  start_cells(2);
  const int c = slice(8, {eq({{1}})});
  for (int k = 0; k < MPP_GLOBAL_VALUES; ++k) table_[k] = {{}, 1000 + k, 1, 0};
  table_[MPP_GLOBAL_VALUES - 1].ram_slice = mpp_cell[c]->ram_slice;
  table_[MPP_GLOBAL_VALUES - 1].bits = 8;
  EXPECT_EQ(mpp_delete_ram_from_global(c, table_), 1);
  EXPECT_EQ(column().size(), 499u);
  EXPECT_EQ(table_[MPP_GLOBAL_VALUES - 1].ram_slice, 0);
  table_[MPP_GLOBAL_VALUES - 1] = {{}, 2000, 1, 0};
  const int fresh = slice(8, {eq({{1}})});
  mpp_add_ram_to_global(fresh, table_);
  EXPECT_EQ(texts(MPP_I_GLOBAL_ROWS), std::vector<std::string>{"mppram: a global-signal table is full"});
}

TEST_F(MppRam, EquationSlotsOfAMemorySliceAreItsSlicesOwn) {
  start_cells(2);
  const std::int32_t plain = rdf("plain", RDFMC), oe = eq({{1}});
  R(plain)->input_eqs[10] = oe;
  EXPECT_EQ(mpp_get_eq_of_rdf(plain, 10), oe);
  const int s = slice(4, {});
  const std::int32_t r = mpp_cell[s]->rdf_id;
  R(r)->input_eqs[10] = oe;
  EXPECT_EQ(mpp_get_eq_of_rdf(r, 10), 0);
  mpp_change_eq_of_rdf(r, 16, oe);
  EXPECT_EQ(db_rec<db_rdf_ram>(R(r)->ram_rdf)->source_eqs[16], oe);
  EXPECT_EQ(mpp_get_eq_of_rdf(r, 16), oe);
  EXPECT_EQ(mpp_get_eq_of_rdf(plain, 16), 0);
}

}  // namespace
