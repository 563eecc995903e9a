// The record store: ids, per-type scans, growth, holes, retyping, copies and
// the store's limits.

#include "database/tests/db_test_support.h"

namespace {

// Checks the record store through its own calls, with the fixture opening a store before a case
// and closing it after. Ids are handed out in sequence from 24, so cases often name them as
// literals, and adding an allocation to such a case shifts the ids expected after it. A refused
// call returns 0 or leaves things as they were, and where the refusal is an error its message id
// lands in the list behind reported(). Cases compare that list with the constants below or require
// it to be empty.
constexpr msg_id kInvalid = 0x49070008;
constexpr msg_id kTooManyIds = 0x46070002;
constexpr msg_id kTooManyCopies = 0x4907000C;

using DbStore = db_test::Store;
using db_test::reported;

// Zero both starts the walk and ends it, and the id just found serves as the cursor for the next
// call. Comparing the result with a vector therefore checks the order of the ids as well as which
// ones are there.
std::vector<std::int32_t> scan(std::int32_t type) {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = db_find_next_record(0, type); id != 0; id = db_find_next_record(id, type)) ids.push_back(id);
  return ids;
}

TEST_F(DbStore, IdsStartAt24AndAreNeverReused) {
  EXPECT_EQ(db_malloc_record(DBRT_AND2, 80), 24);
  // The call yields the id that will be given out next, not the last one in use: 25 once the first
  // record has taken 24.
  EXPECT_EQ(db_get_last_record(), 25);
  EXPECT_EQ(db_malloc_record(DBRT_OR2, 80), 25);
  EXPECT_EQ(db_free_record(24), 1);
  // Freeing 24 leaves a hole; the next record still gets 26, so an id held elsewhere cannot come
  // to name a different record this way.
  EXPECT_EQ(db_malloc_record(DBRT_AND2, 80), 26);
  EXPECT_EQ(db_is_valid_record(24), 0);
  // The sign of an id does not select the record: -26 and 26 lead to the same one.
  EXPECT_EQ(db_ptr(-26), db_ptr(26));
  EXPECT_EQ(db_ptr(26)->type, DBRT_AND2);
  EXPECT_GE(db_record_size(26), 80u);
}

TEST_F(DbStore, PerTypeScansStayExactThroughFreesAndHoles) {
  // The two types alternate, so the AND2 records sit at 24, 26, 28, 30, 32 and 34 with an OR2
  // after each.
  std::vector<std::int32_t> ands;
  for (int i = 0; i < 6; ++i) {
    ands.push_back(db_malloc_record(DBRT_AND2, 80));
    db_malloc_record(DBRT_OR2, 80);
  }
  EXPECT_EQ(scan(DBRT_AND2), ands);
  // First, last and middle are freed because each breaks the chain at a different place; 26, 30
  // and 32 remain.
  db_free_record(ands.front());
  db_free_record(ands.back());
  db_free_record(ands[2]);
  EXPECT_EQ(scan(DBRT_AND2), (std::vector<std::int32_t>{ands[1], ands[3], ands[4]}));
  EXPECT_EQ(db_record_count(DBRT_AND2), 3);
  // The ends kept for the type must move inwards when an end record goes, here from 24 to 26 and
  // from 34 to 32.
  EXPECT_EQ(db_record_type[DBRT_AND2].first, ands[1]);
  EXPECT_EQ(db_record_type[DBRT_AND2].last, ands[4]);
  for (std::int32_t id : {ands[1], ands[3], ands[4]}) db_free_record(id);
  EXPECT_EQ(db_record_count(DBRT_AND2), 0);
  EXPECT_TRUE(scan(DBRT_AND2).empty());
  // A type that has had no record at all must scan as empty, and without a report, as the last
  // check confirms.
  EXPECT_TRUE(scan(DBRT_XOR).empty());
  EXPECT_EQ(scan(DBRT_OR2).size(), 6u);
  EXPECT_TRUE(reported().empty());
}

TEST_F(DbStore, FreeingInsideAScanAndCreatingAheadAreBothVisited) {
  for (int i = 0; i < 4; ++i) db_malloc_record(DBRT_NOT, 80);
  int visited = 0;
  for (std::int32_t id = db_find_next_record(0, DBRT_NOT); id != 0; id = db_find_next_record(id, DBRT_NOT)) {
    ++visited;
    // The new record gets id 28, ahead of the cursor at 24, so the walk reaches it as the fifth
    // visit.
    if (visited == 1) db_malloc_record(DBRT_NOT, 80);
    // The record is freed before the loop asks for its successor, so the search has to accept a
    // cursor whose record is already gone.
    db_free_record(id);
  }
  EXPECT_EQ(visited, 5);
  EXPECT_EQ(db_record_count(DBRT_NOT), 0);
}

TEST_F(DbStore, TableGrowsOneBlockAtATime) {
  std::vector<db_record**> seen;
  // This fills ids 24 to 15999, the last ids that one block of the table covers; the next record,
  // 16000, needs the second block.
  for (std::int32_t id = 24; id < 16000; ++id) db_malloc_record(DBRT_WIRE, 80);
  EXPECT_EQ(db_number_of_record_ptr_blocks, 1);
  db_record** before = db_record_ptr;
  db_malloc_record(DBRT_WIRE, 80);
  EXPECT_EQ(db_get_last_record(), 16001);
  EXPECT_EQ(db_number_of_record_ptr_blocks, 2);
  (void)before;
  EXPECT_EQ(db_record_count(DBRT_WIRE), 16000 - 24 + 1);
}

TEST_F(DbStore, ChangeTypeRefusesWithoutTouchingTheRecord) {
  std::int32_t id = db_malloc_record(DBRT_AND2, 80);
  struct Case {
    std::int32_t type;
    // The row that succeeds must stay last. It turns the record into an OR2, after which the first
    // row would no longer ask for the type it already has.
    int result;
  } cases[] = {
      {DBRT_AND2, 0},     // the same type
      {DBRT_GROUP, 0},    // variable length
      {DBRT_AND12, 0},    // 120 bytes do not fit in 80
      {DBRT_OR2, 1},      // same size
  };
  for (const Case& c : cases) {
    std::int32_t before = db_ptr(id)->type;
    EXPECT_EQ(db_change_type(id, c.type), c.result) << c.type;
    EXPECT_EQ(db_ptr(id)->type, c.result ? c.type : before);
  }
  EXPECT_EQ(db_record_count(DBRT_AND2), 0);
  EXPECT_EQ(db_record_count(DBRT_OR2), 1);
  EXPECT_TRUE(reported().empty());
  // Unlike the refusals above, which are silent, a type number outside the valid range is
  // reported.
  EXPECT_EQ(db_change_type(id, 129), 0);
  EXPECT_TRUE(reported_id(kInvalid));
}

TEST_F(DbStore, DuplicateReproducesHoles) {
  std::int32_t a = db_malloc_record(DBRT_AND2, 80);
  std::int32_t b = db_malloc_record(DBRT_OR2, 80);
  std::int32_t c = db_malloc_record(DBRT_XOR, 80);
  db_rec<db_gate>(c)->source[0] = 77;
  db_free_record(b);
  // The range covers ids 24 to 26 with 25 freed, so the copies take 27 to 29 and 28 stays a hole.
  // Distances between ids survive the copy.
  std::int32_t copy = db_duplicate_records(a, 3);
  EXPECT_EQ(copy, 27);
  EXPECT_EQ(db_is_valid_record(copy + 1), 0);
  EXPECT_EQ(db_ptr(copy + 2)->type, DBRT_XOR);
  // The source is expected to arrive as 77, not moved along by the 3 that separates a record from
  // its copy.
  EXPECT_EQ(db_rec<db_gate>(copy + 2)->source[0], 77);
  EXPECT_EQ(db_record_count(DBRT_XOR), 2);
}

TEST_F(DbStore, FreeToMarkThrowsAwayATrial) {
  db_malloc_record(DBRT_AND2, 80);
  std::int32_t mark = db_get_last_record();
  // With nothing made since the mark there is nothing to free, and the call still succeeds.
  EXPECT_EQ(db_free_to_last_record(mark), 1);
  EXPECT_EQ(db_get_last_record(), mark);
  db_malloc_record(DBRT_AND2, 80);
  db_malloc_record(DBRT_OR2, 80);
  EXPECT_EQ(db_free_to_last_record(mark), 1);
  // Ids 25 and 26 are given back here, so the next record would be 25 again; freeing a single
  // record does not rewind the counter.
  EXPECT_EQ(db_get_last_record(), mark);
  EXPECT_EQ(db_record_count(DBRT_AND2), 1);
  EXPECT_EQ(db_record_count(DBRT_OR2), 0);
}

TEST_F(DbStore, InvalidIdsAndTypesAreReportedAndGiveNothing) {
  db_malloc_record(DBRT_AND2, 80);
  struct Case {
    const char* what;
    std::int32_t result;
  };
  // The calls run in order while the array is built, so their reports are complete before the
  // first result is checked. One report per row is expected.
  Case cases[] = {
      {"malloc type 0", db_malloc_record(0, 80)},
      {"malloc short", db_malloc_record(DBRT_AND2, 8)},
      {"free 23", db_free_record(23)},
      {"free unknown", db_free_record(30)},
      {"size", static_cast<std::int32_t>(db_record_size(99))},
      {"find beyond", db_find_next_record(25, DBRT_AND2)},
      {"find type", db_find_next_record(0, 200)},
      {"count type", db_record_count(0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, 0) << c.what;
  EXPECT_EQ(reported().size(), std::size(cases));
  for (msg_id id : reported()) EXPECT_EQ(id, kInvalid);
}

TEST_F(DbStore, FlagsOverAllRecordsAndAssignableScan) {
  std::int32_t gate = db_malloc_record(DBRT_AND2, 80);
  std::int32_t symbols = db_malloc_record(DBRT_SYMBOLS, 16);
  std::int32_t pin = db_malloc_record(DBRT_INPUT, 92);
  db_set_all_flags(0x30);
  // Setting 0x30 and clearing 0x10 must leave 0x20, which shows that clearing touches just the
  // bits it is given.
  db_clear_all_flags(0x10);
  EXPECT_EQ(db_ptr(gate)->flags, 0x20u);
  EXPECT_EQ(db_ptr(symbols)->flags, 0x20u);
  // The assignable scan steps over the symbols record at 25 and goes from 24 to 26, while
  // db_next_record below stops at 25.
  EXPECT_EQ(db_find_next_assignable_record(0), gate);
  EXPECT_EQ(db_find_next_assignable_record(gate), pin);
  EXPECT_EQ(db_find_next_assignable_record(pin), 0);
  EXPECT_EQ(db_next_record(gate), symbols);
}

TEST_F(DbStore, RdfsAndCliquesByPart) {
  for (int part : {100, 200, 100}) db_rec<db_rdf>(db_malloc_record(DBRT_RDF, 372))->part = part;
  EXPECT_EQ(db_rdf_count(100), 2);
  EXPECT_EQ(db_rdf_count(300), 0);
  EXPECT_EQ(db_find_next_rdf(0, 200), 25);
  EXPECT_EQ(db_find_next_clique(0, 100), 0);
}

TEST_F(DbStore, RegisteredCopiesFollowTheTableAndTheFiftyFirstIsRefused) {
  // Static storage starts out null, which the check on copies[50] relies on, and it outlives the
  // case, so addresses handed to the store do not dangle.
  static db_record** copies[51];
  for (int i = 0; i < 50; ++i) db_register_ptr_db_record_ptr(&copies[i]);
  // Registering a copy again (a module started twice) takes no second slot.
  for (int i = 0; i < 50; ++i) db_register_ptr_db_record_ptr(&copies[i]);
  EXPECT_TRUE(reported().empty());
  db_register_ptr_db_record_ptr(&copies[50]);
  EXPECT_TRUE(reported_id(kTooManyCopies));
  db_malloc_record(DBRT_AND2, 80);
  EXPECT_EQ(copies[0], db_record_ptr);
  EXPECT_EQ(copies[49], db_record_ptr);
  EXPECT_EQ(copies[50], nullptr);
  const struct db_record_info* info = nullptr;
  db_register_ptr_db_record_info(&info);
  EXPECT_EQ(info, db_record_info_array);
}

TEST_F(DbStore, TheLastBlockIsTheLimit) {
  // The argument is a block index, not a count: index 32 gives 33 blocks, and index 33 is refused.
  db_alloc_db_record_ptr(32);
  EXPECT_EQ(db_number_of_record_ptr_blocks, 33);
  EXPECT_TRUE(reported().empty());
  db_alloc_db_record_ptr(33);
  EXPECT_TRUE(reported_id(kTooManyIds));
  EXPECT_EQ(db_number_of_record_ptr_blocks, 33);
  // Moving the counter by hand reaches the limit without making a record for each id before it.
  // DB_MAX_ID itself is still usable.
  db_next_record_id = DB_MAX_ID;
  EXPECT_EQ(db_malloc_record(DBRT_AND2, 80), DB_MAX_ID);
  // The refused block above has already reported kTooManyIds; without clearing the list the final
  // check would pass on that old entry.
  reported().clear();
  EXPECT_EQ(db_malloc_record(DBRT_AND2, 80), 0);
  EXPECT_TRUE(reported_id(kTooManyIds));
}

// The store put back to a snapshot holds every record it held, at its id
// and with its bytes, and the per-type scans see those alone: whether
// the records were changed, freed or made after it, or the ids taken
// back below the snapshot's next id and made again in between.
TEST_F(DbStore, ASnapshotPutsBackEveryRecordAtItsId) {
  struct Step {
    const char* what;
    void (*change)(const std::vector<std::int32_t>& ids);
  };
  const Step steps[] = {
      {"changed in place", [](const auto& ids) { db_ptr(ids[1])->type = DBRT_XOR; }},
      {"freed", [](const auto& ids) { db_free_record(ids[0]), db_free_record(ids[3]); }},
      {"made after it",
       [](const auto&) { db_malloc_record(DBRT_AND2, 80), db_malloc_record(DBRT_NOT, 200); }},
      // ids[2] is made again larger, as another type; ids[3] is not.
      {"ids taken back",
       [](const auto& ids) { db_free_to_last_record(ids[2]), db_malloc_record(DBRT_NOT, 400); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    db_reset();
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 5; ++i) {
      ids.push_back(db_malloc_record(i % 2 == 0 ? DBRT_AND2 : DBRT_OR2, 80 + 8 * i));
      // The first byte after the record header is set to i + 1, so a restore that brings back the
      // header but not the contents is noticed.
      reinterpret_cast<unsigned char*>(db_ptr(ids.back()))[sizeof(db_record)] =
          static_cast<unsigned char>(i + 1);
    }
    // The hole is made before the snapshot, at the highest id. A restore has to keep it a hole and
    // still keep the next id beyond it.
    db_free_record(ids[4]);
    const std::vector<std::int32_t> ands = scan(DBRT_AND2), ors = scan(DBRT_OR2);
    const std::int32_t next = db_get_last_record();
    const db_snapshot snapshot = db_take_snapshot();
    step.change(ids);
    db_restore_snapshot(snapshot);
    EXPECT_EQ(db_get_last_record(), next);
    EXPECT_EQ(scan(DBRT_AND2), ands);
    EXPECT_EQ(scan(DBRT_OR2), ors);
    EXPECT_TRUE(scan(DBRT_XOR).empty());
    EXPECT_TRUE(scan(DBRT_NOT).empty());
    EXPECT_EQ(db_is_valid_record(ids[4]), 0);
    for (int i = 0; i < 4; ++i) {
      const std::int32_t id = ids[static_cast<std::size_t>(i)];
      ASSERT_EQ(db_is_valid_record(id), 1) << id;
      EXPECT_EQ(db_ptr(id)->type, i % 2 == 0 ? DBRT_AND2 : DBRT_OR2);
      EXPECT_GE(db_record_size(id), 80u + 8u * static_cast<unsigned>(i));
      EXPECT_EQ(reinterpret_cast<unsigned char*>(db_ptr(id))[sizeof(db_record)], i + 1);
    }
    EXPECT_EQ(db_malloc_record(DBRT_AND2, 80), next);
    EXPECT_TRUE(reported().empty());
  }
}

TEST_F(DbStore, ModuleAttributes) {
  mapp_attrib_rec rec;
  EXPECT_EQ(db_qls_attributes(&rec), 1);
  EXPECT_EQ(rec.module_id, 7);
  EXPECT_EQ(rec.module_type, 10);
  EXPECT_EQ(rec.init_priority, 32768);
  EXPECT_STREQ(rec.prefix, "DB_");
}

}  // namespace
