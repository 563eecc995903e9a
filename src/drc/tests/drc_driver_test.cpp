// The checker's driver: which checks each stage runs under which rules, the
// settings that replace the compiler options, the summary, the status, the
// clean-up after a refused allocation, internal errors turned into debug
// text, locating records and the pool's accounting.

#include <algorithm>

#include "drc_test_support.h"

namespace {

using drc_test::Message;

class Driver : public drc_test::Vetter {
 protected:
  void SetUp() override {
    Vetter::SetUp();
    ge_put_cfg("SUPPRESS_DEBUG_MESSAGES", "OFF");  // the step messages show what ran
  }
  // The checks a stage ran, in order (the driver's own steps left out).
  static std::vector<std::string> checks() {
    std::vector<std::string> found;
    for (const std::string& s : steps())
      if (s.rfind("drc_check", 0) == 0) found.push_back(s);
    return found;
  }
  // The (before, after) ids of the hazard check's signals.
  static std::vector<std::vector<std::string>> hazard_signals() {
    std::vector<std::vector<std::string>> found;
    for (const Message& m : drc_test::messages())
      if (m.id == DRC_D_SIGNAL) found.push_back(m.args);
    return found;
  }
};

TEST_F(Driver, RuleSetsHaveTheirPatternsAndNames) {
  const int epld[] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0};
  const int lattix[] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0};
  EXPECT_TRUE(std::equal(epld, epld + DRC_RULE_COUNT, drc_get_rule_pattern(DRC_RULES_EPLD)));
  EXPECT_TRUE(std::equal(lattix, lattix + DRC_RULE_COUNT, drc_get_rule_pattern(DRC_RULES_LATTIX)));
  EXPECT_EQ(std::count(drc_get_rule_pattern(DRC_RULES_MPLD), drc_get_rule_pattern(DRC_RULES_MPLD) + 12, 1), 12);
  EXPECT_STREQ(drc_get_rule_string(DRC_RULES_CUSTOM), "Custom Rules");
  EXPECT_STREQ(drc_get_rule_string(DRC_RULES_LATTIX), "LATTIX Rules");
  // The custom flags are never a built-in pattern; unknown codes neither.
  for (int code : {DRC_RULES_CUSTOM, 0, 5}) {
    drc_test::messages().clear();
    EXPECT_EQ(drc_get_rule_pattern(code), nullptr);
    EXPECT_EQ(count(DRC_I_UNEXPECTED), 1) << code;
  }
  EXPECT_EQ(drc_get_rule_string(9), nullptr);
}

// Rules 5 and 6: with both on the whole check runs once, after synthesis,
// comparing before and after; with 5 alone it runs before synthesis.
TEST_F(Driver, HazardRulesChooseTheStageAndTheComparison) {
  const std::int32_t a = input(), b = input();
  const std::int32_t sum = gate(DBRT_OR2, {a, b});
  const std::int32_t y = output(sum);
  const std::int32_t data = equation({{input_cell(a)}, {input_cell(b)}}, sum);
  const std::int32_t y_cell = cell(RDFPIN | RDFOUT | RDFCOM, data, 0);
  db_rec<db_rdf>(y_cell)->pin_id = y;
  struct Case {
    std::vector<int> rules;
    std::vector<std::string> stage1, stage2;
    std::vector<std::vector<std::string>> signals;
  };
  const std::string y_id = std::to_string(y);
  const std::vector<Case> cases = {
      {{}, {}, {}, {}},
      {{DRC_USER_HAZARDS}, {"drc_check_hazards()"}, {}, {{y_id, "0"}}},
      {{DRC_LOGSYN_HAZARDS}, {}, {"drc_check_hazards()"}, {{"0", std::to_string(y_cell)}}},
      {{DRC_USER_HAZARDS, DRC_LOGSYN_HAZARDS}, {}, {"drc_check_hazards()"}, {{y_id, std::to_string(y_cell)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules.size());
    use_custom(c.rules);
    drc_test::messages().clear();
    drc_entry(1);
    std::vector<std::string> stage1;
    for (const std::string& s : checks())
      if (s == "drc_check_hazards()") stage1.push_back(s);
    EXPECT_EQ(stage1, c.stage1);
    drc_test::messages().clear();
    drc_entry(2);
    EXPECT_EQ(checks(), c.stage2);
    drc_test::messages().clear();
    drc_entry(1);
    drc_entry(2);
    EXPECT_EQ(hazard_signals(), c.signals);
  }
}

// With rule 4 the master-reset check runs inside the preset/clear check;
// with rule 11 alone it runs by itself.
TEST_F(Driver, PresetClearCheckHoldsTheMasterResetCheck) {
  dff(input(), input(), input());
  use_custom({DRC_PRESET_AND_CLEAR});
  drc_entry(1);
  EXPECT_EQ(checks(), (std::vector<std::string>{"drc_check_clocks()", "drc_check_asynch_signals()",
                                                "drc_check_preset_clear()", "drc_check_master_reset()"}));
  drc_test::messages().clear();
  use_custom({DRC_MASTER_RESET});
  drc_entry(1);
  EXPECT_EQ(checks(), (std::vector<std::string>{"drc_check_clocks()", "drc_check_asynch_signals()",
                                                "drc_check_master_reset()"}));
  drc_entry(2);
}

// A clock check stopped by a refused block skips every later check of the
// stage, yet its groups are freed and nothing is left.
TEST_F(Driver, RefusedAllocationInTheClockCheckSkipsTheRestAndFreesTheGroups) {
  const std::int32_t clk = input();
  for (int k = 0; k < 4; ++k) dff(input(), clk, input());
  use_rules(DRC_RULES_MPLD);
  drc_refuse_allocation(3);  // the third block: a member after the first group
  EXPECT_EQ(drc_entry(1), 0);
  EXPECT_EQ(checks(), std::vector<std::string>{"drc_check_clocks()"});
  EXPECT_EQ(count(DRC_F_NO_MEMORY), 1);
  EXPECT_EQ(drc_clock_groups, nullptr);
  EXPECT_EQ(count(DRC_I_MEMORY_LEFT), 0);
  expect_nothing_left();
  drc_entry(2);
}

TEST_F(Driver, ElevenEnabledRulesLeaveEveryRuleOff) {
  const std::int32_t clk = input(), x = input();
  dff(x, clk);
  dff(x, clk);  // an asynchronous input under every rule set that checks it
  ge_put_cfg("drc_ignore_uif", "on");
  ge_put_app_cfg("project", "drc_current_rule", "2");
  ge_put_app_cfg("project", "drc_enabled_rules", "1,1,1,1,1,1,1,1,1,1,1");
  run_both();
  EXPECT_TRUE(warnings().empty());
  ge_put_app_cfg("project", "drc_enabled_rules", "0,0,0,0,0,0,0,1,0,0,0,0");
  run_both();
  EXPECT_EQ(count(DRC_X_ASYNCH_INPUT), 1);
  const std::vector<Message> summary = of_kind('M');
  EXPECT_EQ(summary.back().args, (std::vector<std::string>{"1", "MPLD Rules"}));
}

TEST_F(Driver, SettingsWithoutAValidRuleSetNameCustomRules) {
  ge_put_cfg("drc_ignore_uif", "ON");
  ge_put_app_cfg("project", "drc_enabled_rules", "0,0,0,0,0,0,0,0,0,0,0,0");
  run_both();
  ASSERT_EQ(count(DRC_M_CLEAN), 1);
  EXPECT_EQ(of_kind('M').back().args, std::vector<std::string>{"Custom Rules"});
  EXPECT_EQ(count(DRC_I_UNEXPECTED), 0);
}

TEST_F(Driver, StatusFollowsTheRunAndTheReset) {
  auto status = [] {
    drc_test::messages().clear();
    drc_display_status();
    const std::vector<Message> s = of_kind('S');
    return s.size() == 1 ? s[0] : Message{0, {}, {}};
  };
  EXPECT_EQ(status().id, DRC_S_NOT_RUN);
  drc_entry(1);
  EXPECT_EQ(status().id, DRC_S_RUNNING);
  drc_entry(2);
  EXPECT_EQ(status().id, DRC_S_CLEAN);
  EXPECT_EQ(status().args, std::vector<std::string>{"MPLD Rules"});
  EXPECT_EQ(cmp_box[CMP_BOX_LOGSYN].icon_index, 14);
  const std::int32_t r = dff(input(), 0);
  set_source(r, 2, r);
  run_both();
  EXPECT_EQ(cmp_box[CMP_BOX_LOGSYN].icon_index, 15);
  const Message warned = status();
  EXPECT_EQ(warned.id, DRC_S_WARNINGS);
  EXPECT_EQ(warned.args, (std::vector<std::string>{"3", "MPLD Rules"}));
  drc_entry(3);  // after the timing netlist nothing changes
  EXPECT_EQ(status().id, DRC_S_WARNINGS);
  drc_reset();
  EXPECT_EQ(status().id, DRC_S_NOT_RUN);
}

TEST_F(Driver, InternalErrorsBecomeDebugTextWhenAsked) {
  drc_entry(7);
  EXPECT_EQ(count(DRC_I_UNEXPECTED), 1);
  EXPECT_EQ(count(DRC_A_TEXT), 0);
  ge_put_cfg("drc_internal_to_debug", "on");
  drc_read_cfg();
  drc_test::messages().clear();
  drc_entry(7);
  EXPECT_EQ(count(DRC_D_NOTE), 1);
  EXPECT_EQ(count(DRC_A_TEXT), 1);
  drc_internal_to_debug = 0;
}

TEST_F(Driver, LocateChoosesTheRecordThatStandsForTheId) {
  const std::int32_t pin = input();
  const std::int32_t g = gate(DBRT_AND2, {pin, pin});
  const std::int32_t reg = dff(g, pin);
  const std::int32_t rdf = cell(0, 0, 0);
  db_rec<db_rdf>(rdf)->reg_id = reg;
  db_rec<db_rdf>(rdf)->pin_id = pin;
  const std::int32_t rdf_pin_only = cell(0, 0, 0);
  db_rec<db_rdf>(rdf_pin_only)->pin_id = pin;
  const std::int32_t term = pterm({pin}, g);
  const std::int32_t eq = equation({{pin}}, -g);
  const struct {
    std::int32_t id;
    std::vector<std::int32_t> located;
  } cases[] = {
      {-g, {g}}, {DB_VCC_ID, {}}, {DB_GND_ID, {}}, {rdf, {reg}}, {rdf_pin_only, {pin}}, {term, {g}}, {eq, {g}},
  };
  for (const auto& c : cases) {
    drc_test::messages().clear();
    drc_locate(c.id);
    drc_warning(DRC_X_LOOP, "x");
    EXPECT_EQ(warnings().at(0).locations, c.located) << c.id;
  }
  drc_test::messages().clear();
  drc_locate(netlist_);  // a NET_DESC stands for nothing
  EXPECT_EQ(count(DRC_I_BAD_RECORD), 1);
}

TEST_F(Driver, PoolCountsTheSizesAskedAndEveryBlock) {
  void* a = drc_alloc(3);
  void* b = drc_alloc(1000);
  EXPECT_EQ(drc_total_mem, 1003);
  EXPECT_EQ(drc_num_allocs, 2);
  a = drc_realloc(a, 50);
  EXPECT_EQ(drc_total_mem, 1050);
  EXPECT_EQ(static_cast<unsigned char*>(a)[49], 0);
  drc_free(&a);
  drc_free(&b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(drc_total_mem, 0);
  EXPECT_EQ(drc_num_allocs, 0);
  EXPECT_EQ(drc_alloc(0), nullptr);
  EXPECT_EQ(count(DRC_I_CHECK), 1);
}

// Small blocks are cut many to a chunk: every size from 1 to past the
// cached ones, more blocks of each than a chunk holds, must keep their own
// bytes (no two overlap), stay aligned, move whole when reallocated (the
// growth zero), and leave the pool as it was once freed and released.
TEST_F(Driver, SmallBlocksKeepTheirBytesThroughReallocationAndGoBackWithTheCache) {
  // The pool's own records exist once it was used.
  void* first = drc_alloc(200);
  drc_free(&first);
  drc_release_block_cache();
  const long blocks_before = ge_num_block;
  struct held {
    unsigned char* data;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<held> all;
  for (std::size_t size = 1; size <= 80; ++size)
    for (int k = 0; k < 150; ++k) {
      auto* p = static_cast<unsigned char*>(drc_alloc(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u) << size;
      EXPECT_EQ(drc_block_size(p), size);
      const auto fill = static_cast<unsigned char>(all.size() * 7 + 1);
      for (std::size_t j = 0; j < size; ++j) EXPECT_EQ(p[j], 0) << size;
      std::fill(p, p + size, fill);
      all.push_back({p, size, fill});
    }
  // Every third block grows past its size, some beyond the cached sizes.
  for (std::size_t n = 0; n < all.size(); n += 3) {
    held& h = all[n];
    const std::size_t grown = h.size + 37;
    h.data = static_cast<unsigned char*>(drc_realloc(h.data, grown));
    ASSERT_NE(h.data, nullptr);
    for (std::size_t j = h.size; j < grown; ++j) EXPECT_EQ(h.data[j], 0) << h.size;
    std::fill(h.data + h.size, h.data + grown, h.fill);
    h.size = grown;
  }
  for (const held& h : all) {
    EXPECT_EQ(drc_block_size(h.data), h.size);
    EXPECT_EQ(std::count(h.data, h.data + h.size, h.fill), static_cast<long>(h.size)) << h.size;
  }
  for (held& h : all) drc_free(&h.data);
  EXPECT_EQ(drc_total_mem, 0);
  EXPECT_EQ(drc_num_allocs, 0);
  drc_release_block_cache();
  EXPECT_EQ(ge_num_block, blocks_before);
  // The next stage cuts new chunks.
  void* again = drc_alloc(16);
  ASSERT_NE(again, nullptr);
  drc_free(&again);
  drc_release_block_cache();
  EXPECT_EQ(ge_num_block, blocks_before);
}

// The checker reads records' types, and whether a record exists, from a
// table by id while a stage runs.  It must answer as the records do for
// every id and its complement, leave holes and records made after it to the
// records themselves, and go with the stage; during a whole stage every
// answer is compared with the database.
TEST_F(Driver, TypesByIdAnswerAsTheRecordsDoAndGoWithTheStage) {
  const std::int32_t clk = input(), a = input(), b = input();
  const std::int32_t gone = gate(DBRT_AND2, {a, b});
  const std::int32_t x = gate(DBRT_XOR, {a, -b});
  const std::int32_t r = dff(x, clk);
  output(gate(DBRT_OR2, {r, -a}));
  ASSERT_EQ(db_free_record(gone), 1);
  static auto every_type_agrees = [] {
    for (std::int32_t id = DB_FIRST_ID; id < db_get_last_record(); ++id) {
      if (drc_has_record(id) != (db_is_valid_record(id) != 0) || drc_real(-id) != drc_has_record(id)) return false;
      if (db_is_valid_record(id) == 0) continue;
      if (drc_type(id) != db_ptr(id)->type || drc_type(-id) != db_ptr(id)->type) return false;
    }
    return true;
  };
  drc_index_types();
  ASSERT_GT(drc_type_table_size, static_cast<std::uint32_t>(r));
  EXPECT_TRUE(every_type_agrees());
  EXPECT_EQ(drc_type_table[gone], DRC_NO_TYPE);
  EXPECT_EQ(drc_type_table[DB_VCC_ID], DRC_NO_TYPE);
  EXPECT_FALSE(drc_has_record(gone));
  const std::int32_t later = gate(DBRT_NOR2, {a, b});
  EXPECT_EQ(drc_type(later), DBRT_NOR2);
  EXPECT_TRUE(drc_has_record(later));
  EXPECT_TRUE(every_type_agrees());
  drc_forget_types();
  EXPECT_EQ(drc_type_table_size, 0u);
  EXPECT_EQ(drc_type(later), DBRT_NOR2);

  static int hooked = 0, indexed = 0, disagreed = 0;
  hooked = indexed = disagreed = 0;
  drc_set_clock_hook([] {
    ++hooked;
    if (drc_type_table_size > 0) ++indexed;
    if (!every_type_agrees()) ++disagreed;
  });
  for (int stage : {1, 2}) {
    drc_entry(stage);
    EXPECT_EQ(drc_type_table_size, 0u) << "stage " << stage;
  }
  drc_set_clock_hook(nullptr);
  EXPECT_GT(indexed, 0);
  EXPECT_EQ(indexed, hooked);
  EXPECT_EQ(disagreed, 0);
  expect_nothing_left();
}

// The walks read each logic element's, pin's and state's source words from
// a copy made with the type table.  For records of every shape (gates of two
// to four inputs, a register with six, a record whose block holds words
// beyond its inputs, pins, a state, records that are not copied and one made
// after the copy), every word the record holds past its fixed fields must
// read the same through the copy, by id and by its complement, throughout
// both stages; a freed record and ids past the table are left to the database.
TEST_F(Driver, SourceWordsReadAsTheRecordsHoldThemThroughoutAStage) {
  const std::int32_t clk = input(), a = input(), b = input(), c = input();
  const std::int32_t gone = gate(DBRT_AND2, {a, b});
  const std::int32_t and3 = gate(DBRT_AND3, {a, -b, c});
  const std::int32_t nand4 = gate(DBRT_NAND4, {a, b, -c, and3});
  const std::int32_t xor2 = gate(DBRT_XOR, {and3, -nand4});
  const std::int32_t wide = db_malloc_record(DBRT_OR2, static_cast<std::uint32_t>(DB_SOURCE_OFFSET + 4 * 9));
  for (int k = 0; k < 9; ++k) *db_source(db_ptr(wide), k) = k % 2 == 0 ? xor2 : -(a + k);
  const std::int32_t e = record(DBRT_DFFE, {xor2, 0, clk, DB_VCC_ID, DB_GND_ID, -wide});
  const std::int32_t r = dff(e, clk, -a);
  const std::int32_t pin = output(gate(DBRT_SOFT, {r}));
  const std::int32_t state = record(DBRT_STATE, {r, -e});
  const std::int32_t equation = this->equation({{a, -b}}, r);
  ASSERT_EQ(db_free_record(gone), 1);

  // Every id's words against its record's; the number read from the copy.
  static auto disagreements = [](int* copied) {
    int wrong = 0;
    for (std::int32_t id = DB_FIRST_ID; id < db_get_last_record(); ++id) {
      if (db_is_valid_record(id) == 0) continue;
      const std::uint32_t size = db_record_size(id);
      if (size <= DB_SOURCE_OFFSET) continue;
      const std::int32_t* held = db_source(db_ptr(id), 0);
      for (std::int32_t signed_id : {id, -id}) {
        const std::int32_t* read = drc_sources(signed_id);
        for (std::uint32_t k = 0; k < (size - DB_SOURCE_OFFSET) / 4; ++k) wrong += read[k] != held[k] ? 1 : 0;
      }
      if (copied != nullptr && drc_sources(id) != held) ++*copied;
    }
    return wrong;
  };
  drc_index_types();
  int copied = 0;
  EXPECT_EQ(disagreements(&copied), 0);
  // The ten logic elements and pins and the state come from the copy; the
  // equation and its product term are read from themselves.
  EXPECT_EQ(copied, 13);
  for (std::int32_t id : {and3, nand4, xor2, wide, e, r, pin, state})
    EXPECT_NE(drc_sources(id), db_source(db_ptr(id), 0)) << id;
  EXPECT_EQ(drc_sources(equation), db_source(db_ptr(equation), 0));
  EXPECT_EQ(drc_sources(wide)[7], -(a + 7));
  EXPECT_EQ(drc_sources(-e)[5], -wide);
  const std::int32_t later = gate(DBRT_NOR2, {a, -r});
  EXPECT_EQ(drc_sources(later), db_source(db_ptr(later), 0));
  EXPECT_EQ(drc_sources(later)[1], -r);
  drc_forget_types();
  EXPECT_EQ(drc_source_table_size, 0u);
  EXPECT_EQ(drc_sources(and3), db_source(db_ptr(and3), 0));

  static int indexed = 0, wrong = 0;
  indexed = wrong = 0;
  drc_set_clock_hook([] {
    if (drc_source_table_size > 0) ++indexed;
    wrong += disagreements(nullptr);
  });
  for (int stage : {1, 2}) {
    drc_entry(stage);
    EXPECT_EQ(drc_source_table_size, 0u) << "stage " << stage;
  }
  drc_set_clock_hook(nullptr);
  EXPECT_GT(indexed, 0);
  EXPECT_EQ(wrong, 0);
  expect_nothing_left();
}

// The hazard scan finds the logic cells through the type table.  It must
// give, from every id, the next record of a type as the database does: for
// a type with records before, inside and after the table (one freed), for
// a type with none, and from an id past every record.
TEST_F(Driver, TheNextRecordOfATypeIsTheDatabasesFromEveryId) {
  const std::int32_t a = input(), b = input();
  std::vector<std::int32_t> cells;
  for (int k = 0; k < 6; ++k) {
    cells.push_back(input_cell(k % 2 == 0 ? a : b));
    gate(DBRT_AND2, {a, k % 3 == 0 ? -b : b});
  }
  ASSERT_EQ(db_free_record(cells[2]), 1);
  drc_index_types();
  cells.push_back(input_cell(a));  // past the table
  gate(DBRT_AND2, {a, b});
  cells.push_back(input_cell(b));
  int found = 0;
  for (std::int32_t type : {DBRT_RDF, DBRT_AND2, DBRT_INPUT, DBRT_XNOR}) {
    for (std::int32_t id = 0; id < db_get_last_record(); ++id) {
      const std::int32_t expected = db_find_next_record(id, type);
      EXPECT_EQ(drc_find_next_record(id, type), expected) << "type " << type << " after " << id;
      found += expected != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(found, 0);
  std::vector<std::int32_t> walked;
  for (std::int32_t id = drc_find_next_record(0, DBRT_RDF); id != 0; id = drc_find_next_record(id, DBRT_RDF))
    walked.push_back(id);
  cells.erase(cells.begin() + 2);
  EXPECT_EQ(walked, cells);
  EXPECT_EQ(drc_find_next_record(db_get_last_record(), DBRT_RDF), 0);
  drc_forget_types();
}

// The bits of the marks a stage used are the checker's to clear at its end,
// on every record.  Records that came in with them (each bit alone, all of
// them, beside bits of others), records of every kind and a record made
// during the stage must all lose the same bits (those the record holding
// all five lost, at least one), keeping every other bit.
TEST_F(Driver, TheMarksBitsLeaveEveryRecordAfterEachStage) {
  const std::int32_t clk = input(), a = input(), b = input();
  const std::int32_t g = gate(DBRT_AND2, {a, -b});
  const std::int32_t r = dff(gate(DBRT_XOR, {g, a}), clk);
  const std::int32_t pin = output(gate(DBRT_OR2, {r, -a}));
  const std::int32_t equation = this->equation({{a, -b}}, r);
  const std::int32_t cell = input_cell(a);  // the hazard check after synthesis walks the cells
  const std::vector<std::int32_t> records = {clk, a, b, g, r, pin, equation, cell};
  const std::uint32_t kOther = 0x1000u | 0x2u | 0x80000000u;
  const std::uint32_t cases[] = {0x1u, 0x1000000u, 0x2000000u, 0x4000000u, 0x8000000u, DRC_MARK_BITS, 0};
  static std::int32_t made = 0;
  for (int stage : {1, 2}) {
    for (std::size_t k = 0; k < records.size(); ++k)
      db_ptr(records[k])->flags = kOther | cases[(k + static_cast<std::size_t>(stage)) % std::size(cases)];
    made = 0;
    drc_set_clock_hook([] {
      if (made != 0) return;
      made = gate(DBRT_NOR2, {DB_VCC_ID, DB_GND_ID});
      db_ptr(made)->flags = DRC_MARK_BITS | 0x2u;
    });
    drc_entry(stage);
    drc_set_clock_hook(nullptr);
    ASSERT_NE(made, 0) << "stage " << stage;
    std::uint32_t cleared = 0;
    for (std::size_t k = 0; k < records.size(); ++k)
      if (cases[(k + static_cast<std::size_t>(stage)) % std::size(cases)] == DRC_MARK_BITS)
        cleared = DRC_MARK_BITS & ~db_ptr(records[k])->flags;
    EXPECT_NE(cleared, 0u) << "stage " << stage;
    for (std::size_t k = 0; k < records.size(); ++k)
      EXPECT_EQ(db_ptr(records[k])->flags, (kOther | cases[(k + static_cast<std::size_t>(stage)) % std::size(cases)]) & ~cleared)
          << "stage " << stage << " record " << records[k];
    EXPECT_EQ(db_ptr(made)->flags, (DRC_MARK_BITS | 0x2u) & ~cleared) << "stage " << stage;
    for (std::int32_t id : records) db_ptr(id)->flags = 0;
    db_ptr(made)->flags = 0;
  }
  expect_nothing_left();
}

}  // namespace
