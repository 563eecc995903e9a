// Memory contexts: table limits, text buffers, the clipboard block and the
// temporary buffer.
#include <algorithm>
#include <cstring>

#include "ged_test_support.h"
#include "genlib/ge_alloc.h"
#include "mw/mw_clip.h"

namespace {

using ged_test::Utilities;

// Drives the per-class tables of a memory instance through growth, reserve, shrink, handover and
// release, checking counts, sizes and the bytes handed out. Most tests call the fixture's make()
// for an error instance with a memory instance bound to it, then set a catch point on it, so that
// ged_run_caught turns a failed call into a status to compare, with 0 for success. Unit sizes are
// set per class and without naming an instance, so a test that depends on one sets it before its
// first allocation. Record tables are freed between rounds, because the next round counts from
// zero.
TEST_F(Utilities, TablesGrowUpToTheirLimitAndNotBeyond) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  ged_u_mem_set_unit_size(GED_MEM_FIRST_RECORD_CLASS, 1024);
  // 511 units of 1,024 bytes make 523,264, one unit below the limit, so the next call lands
  // exactly on it and proves that the limit itself is still allowed.
  ASSERT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 511); }), 0);
  ASSERT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 1); }), 0)
      << "exactly 524,288 bytes";
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_FIRST_RECORD_CLASS), GED_MEM_TABLE_LIMIT);
  // The 513th unit would bring the table to 525,312 bytes. The failure must come before the count
  // is raised, which the next check relies on.
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 1); }), GED_ST_OUT_OF_MEMORY);
  EXPECT_EQ(ged_u_mem_get_count(mem_, GED_MEM_FIRST_RECORD_CLASS), 512) << "the table keeps its old count";
  // The temporary buffer is sized in bytes, not units, and obeys the same limit: one byte more
  // fails.
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc_temp(mem_, GED_MEM_TABLE_LIMIT + 1); }), GED_ST_OUT_OF_MEMORY);
  ged_u_mem_delete_inst(mem_);
}

// A table grown a few units at a time keeps its records through every move,
// hands out cleared units, and holds at most twice what its records take
// (it doubles only when they no longer fit), so it moves only now and then.
TEST_F(Utilities, TablesGrownUnitByUnitDoubleOnlyWhenFull) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  constexpr std::size_t kUnit = 44;
  ged_u_mem_set_unit_size(GED_MEM_FIRST_RECORD_CLASS, kUnit);
  // With units of 44 bytes the loop below stops at a quarter of the limit, 131,072 bytes: 2,978
  // calls for step 1, 992 for step 3 and 29 for step 100.
  for (const std::int32_t step : {1, 3, 100}) {
    int moves = 0, calls = 0;
    void* last = nullptr;
    while (ged_u_mem_get_size(mem_, GED_MEM_FIRST_RECORD_CLASS) + step * kUnit <= GED_MEM_TABLE_LIMIT / 4) {
      unsigned char* storage = nullptr;
      ASSERT_EQ(ged_run_caught(point, [&] {
                  storage = static_cast<unsigned char*>(ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, step));
                }),
                0);
      ++calls;
      // A move is seen as a changed storage address. The first call counts as one too, since last
      // starts out null.
      if (storage != last) ++moves;
      last = storage;
      const std::int32_t count = ged_u_mem_get_count(mem_, GED_MEM_FIRST_RECORD_CLASS);
      // The added units are the last step units of the table, so only they are expected to be
      // clear; the ones before carry marks from earlier calls.
      for (std::int32_t u = count - step; u < count; ++u) {
        unsigned char* unit = storage + static_cast<std::size_t>(u) * kUnit;
        ASSERT_EQ(std::count(unit, unit + kUnit, 0), static_cast<long>(kUnit)) << "unit " << u << " of step " << step;
        // The mark runs from 1 to 251 and is never 0, so a unit already written can't pass for a
        // cleared one. Unit 250 gets 251 and unit 251 starts again at 1.
        std::memset(unit, u % 251 + 1, kUnit);
      }
      // Every 17th unit is sampled by its last byte, from the start of the table after each call,
      // so a move that copied too few bytes shows up at the call that made it.
      for (std::int32_t u = 0; u < count; u += 17)
        ASSERT_EQ(storage[static_cast<std::size_t>(u) * kUnit + kUnit - 1], u % 251 + 1) << "unit " << u;
      const std::size_t used = static_cast<std::size_t>(count) * kUnit;
      // The 64 bytes are slack for very small tables: after the first call of step 1 only 44 bytes
      // are used, and up to 152 may be held.
      ASSERT_LE(ge_alloc_size(storage), 2 * used + 64) << "after " << calls << " calls of step " << step;
    }
    // Doubling from 44 bytes passes 131,032 after 12 doublings, so about 13 moves are expected for
    // step 1. A table that moved at each call would show 2,978.
    EXPECT_LE(moves, 16) << calls << " calls of step " << step;
    ged_u_mem_free(mem_, GED_MEM_FIRST_RECORD_CLASS);
  }
  ged_u_mem_delete_inst(mem_);
}

// A reserve adds no units; growing within it keeps the storage where it is
// and the units cleared; a reserve past the limit stops at the limit, and
// growing past the reserve moves the records along.
TEST_F(Utilities, AReservedTableGrowsInPlaceUpToItsReserve) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  constexpr std::size_t kUnit = 16;
  ged_u_mem_set_unit_size(GED_MEM_FIRST_RECORD_CLASS, kUnit);
  struct reserve_case {
    std::int32_t held, reserve, grown;  // units before, reserved, grown to
  };
  // In turn: growth that just fills the reserve, a reserve on top of held units, a reserve smaller
  // than what is held, one past the limit (40,000 units of 16 bytes are 640,000 bytes, and 32,768
  // units fit), and growth beyond the reserve.
  const reserve_case cases[] = {{0, 1000, 1000}, {100, 5000, 4900}, {300, 200, 300}, {0, 40000, 32768}, {0, 700, 1500}};
  for (const reserve_case& c : cases) {
    unsigned char* storage = nullptr;
    if (c.held > 0)
      ASSERT_EQ(ged_run_caught(point, [&] {
                  storage = static_cast<unsigned char*>(ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, c.held));
                }),
                0);
    for (std::int32_t u = 0; u < c.held; ++u) storage[static_cast<std::size_t>(u) * kUnit] = static_cast<unsigned char>(u % 250 + 1);
    // Called outside ged_run_caught, so a reserve past the limit has to be cut down quietly and
    // not raise an error.
    ged_u_mem_reserve(mem_, GED_MEM_FIRST_RECORD_CLASS, c.reserve);
    EXPECT_EQ(ged_u_mem_get_count(mem_, GED_MEM_FIRST_RECORD_CLASS), c.held) << c.reserve;
    const void* reserved = ged_u_mem_get_storage(mem_, GED_MEM_FIRST_RECORD_CLASS);
    const std::size_t limit_units = GED_MEM_TABLE_LIMIT / kUnit;
    // The units the storage must have room for: the larger of reserve and held, capped by the
    // limit. This gives 300 for the case that reserves 200 with 300 held, and 32,768 for the one
    // that reserves 40,000.
    const std::size_t within = std::min<std::size_t>(static_cast<std::size_t>(std::max(c.reserve, c.held)), limit_units);
    EXPECT_GE(ge_alloc_size(reserved), within * kUnit) << c.reserve;
    // A table that already held units may keep the slack of its doubling, so the upper bound is
    // the larger of the two: 9,664 bytes for 300 held units, where the units alone take 4,800.
    EXPECT_LE(ge_alloc_size(reserved), std::max<std::size_t>(within * kUnit, 2 * static_cast<std::size_t>(c.held) * kUnit + 64))
        << c.reserve;
    // Not entered when held equals grown, as with 300 units. The final check then reads through
    // the pointer from before the reserve, so that reserve must leave the storage in place.
    for (std::int32_t count = c.held; count < c.grown;) {
      const std::int32_t step = std::min(100, c.grown - count);
      ASSERT_EQ(ged_run_caught(point, [&] {
                  storage = static_cast<unsigned char*>(ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, step));
                }),
                0);
      // Compared only while the new count stays within the reserve. In the last case the address
      // must hold up to 700 units and may change from 800 on.
      if (static_cast<std::size_t>(count + step) <= within) EXPECT_EQ(storage, reserved) << c.reserve << " at " << count;
      for (std::int32_t u = count; u < count + step; ++u) {
        unsigned char* unit = storage + static_cast<std::size_t>(u) * kUnit;
        ASSERT_EQ(std::count(unit, unit + kUnit, 0), static_cast<long>(kUnit)) << c.reserve << " unit " << u;
        unit[0] = static_cast<unsigned char>(u % 250 + 1);
      }
      count += step;
    }
    for (std::int32_t u = 0; u < c.grown; ++u)
      ASSERT_EQ(storage[static_cast<std::size_t>(u) * kUnit], u % 250 + 1) << c.reserve << " unit " << u;
    ged_u_mem_free(mem_, GED_MEM_FIRST_RECORD_CLASS);
  }
  ged_u_mem_delete_inst(mem_);
}

// Reserved and doubled storage is not cleared: units grown into storage
// that held other bytes before come cleared all the same, within the
// reserve and after the table moves past it.
TEST_F(Utilities, UnitsGrownIntoStorageThatHeldBytesComeCleared) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  constexpr std::size_t kUnit = 24;
  ged_u_mem_set_unit_size(GED_MEM_FIRST_RECORD_CLASS, kUnit);
  // A reserve of 0 leaves growth to doubling alone, while 1,000 and 4,000 units are both outgrown
  // later, so clearing is tested on either side of the move.
  for (const std::int32_t reserve : {0, 1000, 4000}) {
    // Freed heap memory keeps its bytes: the table's storage is taken from it.
    void* dirty = ge_alloc(256 * 1024);
    std::memset(dirty, 0xA5, 256 * 1024);
    ge_free_alloc_ptr(&dirty);
    ged_u_mem_reserve(mem_, GED_MEM_FIRST_RECORD_CLASS, reserve);
    unsigned char* storage = nullptr;
    // 244 rounds of 37 units end at 9,028 units, the figure used in the scan below. At 24 bytes
    // each that is 216,672 bytes, less than the 262,144 dirtied above.
    for (std::int32_t count = 0; count < 9000; count += 37) {
      ASSERT_EQ(ged_run_caught(point, [&] {
                  storage = static_cast<unsigned char*>(ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 37));
                }),
                0);
      const unsigned char* added = storage + static_cast<std::size_t>(count) * kUnit;
      ASSERT_EQ(std::count(added, added + 37 * kUnit, 0), static_cast<long>(37 * kUnit)) << reserve << " at " << count;
      // 0x5A differs from both 0 and the 0xA5 of the dirtied block, so the closing scan can tell
      // the test's own bytes from cleared or leftover ones.
      std::memset(storage + static_cast<std::size_t>(count) * kUnit, 0x5A, 37 * kUnit);
    }
    for (std::size_t b = 0; b < 9028 * kUnit; ++b) ASSERT_EQ(storage[b], 0x5A) << reserve << " byte " << b;
    ged_u_mem_free(mem_, GED_MEM_FIRST_RECORD_CLASS);
  }
  ged_u_mem_delete_inst(mem_);
}

// The uncleared growth hands out units as the storage held them, but keeps
// every unit already held through each move, counts as the cleared one does
// and stops at the limit.
TEST_F(Utilities, UnclearedGrowthKeepsTheUnitsHeld) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  constexpr std::size_t kUnit = 24;
  ged_u_mem_set_unit_size(GED_MEM_FIRST_RECORD_CLASS, kUnit);
  unsigned char* storage = nullptr;
  for (std::int32_t count = 0; count < 9000; count += 100) {
    ASSERT_EQ(ged_run_caught(point, [&] {
                storage = static_cast<unsigned char*>(ged_u_mem_alloc_uncleared(mem_, GED_MEM_FIRST_RECORD_CLASS, 100));
              }),
              0);
    ASSERT_EQ(ged_u_mem_get_count(mem_, GED_MEM_FIRST_RECORD_CLASS), count + 100);
    // Each batch of 100 units gets its own value, 1 to 90. The closing scan works it out again
    // from the byte offset: byte 2,400 is the first of batch two and must hold 2.
    std::memset(storage + static_cast<std::size_t>(count) * kUnit, count / 100 + 1, 100 * kUnit);
  }
  for (std::size_t b = 0; b < 9000 * kUnit; ++b)
    ASSERT_EQ(storage[b], static_cast<unsigned char>(b / (100 * kUnit) + 1)) << "byte " << b;
  // 524,288 / 24 is 21,845 whole units, so 12,845 more fit after the 9,000 held. One more would
  // need 524,304 bytes.
  const std::int32_t room = static_cast<std::int32_t>(GED_MEM_TABLE_LIMIT / kUnit) - 9000;
  // The failing call comes first on purpose of order: had it raised the count, the exact fit after
  // it would fail as well.
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc_uncleared(mem_, GED_MEM_FIRST_RECORD_CLASS, room + 1); }),
            GED_ST_OUT_OF_MEMORY);
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc_uncleared(mem_, GED_MEM_FIRST_RECORD_CLASS, room); }), 0);
  ged_u_mem_free(mem_, GED_MEM_FIRST_RECORD_CLASS);
  ged_u_mem_delete_inst(mem_);
}

// The capacity goes in as the text length wanted and comes back as the buffer size less one, the
// place of the terminator. The size is the smallest power of two above the length and at least 8,
// so 7 still fits in 8 while 8 needs 16.
TEST_F(Utilities, TextBuffersAreSizedInPowersOfTwo) {
  make();
  const std::pair<int, int> cases[] = {{0, 8}, {7, 8}, {8, 16}, {255, 256}, {300, 512}, {2047, 2048}};
  for (const auto& [length, size] : cases) {
    char* buffer = nullptr;
    auto capacity = static_cast<std::uint16_t>(length);
    ged_u_mem_alloc_text(mem_, &buffer, &capacity);
    EXPECT_EQ(capacity, size - 1) << length;
    // The total is asked for without an instance. It equals this one buffer's size only because
    // each round frees its buffer before the next.
    EXPECT_EQ(ged_u_mem_total_text_mem(), size);
    ged_u_mem_free_text(&buffer, &capacity);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(capacity, 0);
    EXPECT_EQ(ged_u_mem_total_text_mem(), 0);
  }
}

// A negative count gives units back: the count falls, nothing is cleared
// or moved, and units handed out again afterwards come cleared.
TEST_F(Utilities, UnitsGivenBackAreClearedWhenHandedOutAgain) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  constexpr std::size_t kUnit = 16;
  ged_u_mem_set_unit_size(GED_MEM_FIRST_RECORD_CLASS, kUnit);
  unsigned char* storage = nullptr;
  ASSERT_EQ(ged_run_caught(point, [&] {
              storage = static_cast<unsigned char*>(ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 100));
            }),
            0);
  // Marks all 100 units, so that the 60 given back still hold 0x77 when some of them are handed
  // out again.
  std::memset(storage, 0x77, 100 * kUnit);
  unsigned char* after = nullptr;
  ASSERT_EQ(ged_run_caught(point, [&] {
              after = static_cast<unsigned char*>(ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, -60));
            }),
            0);
  EXPECT_EQ(after, storage);
  EXPECT_EQ(ged_u_mem_get_count(mem_, GED_MEM_FIRST_RECORD_CLASS), 40);
  EXPECT_EQ(std::count(storage, storage + 40 * kUnit, 0x77), static_cast<long>(40 * kUnit));
  // Units 40 to 69 come out of the part given back. The storage still has room for them, so the
  // clearing must happen when units are handed out and not only when storage is obtained.
  ASSERT_EQ(ged_run_caught(point, [&] {
              storage = static_cast<unsigned char*>(ged_u_mem_alloc(mem_, GED_MEM_FIRST_RECORD_CLASS, 30));
            }),
            0);
  EXPECT_EQ(ged_u_mem_get_count(mem_, GED_MEM_FIRST_RECORD_CLASS), 70);
  EXPECT_EQ(std::count(storage + 40 * kUnit, storage + 70 * kUnit, 0), static_cast<long>(30 * kUnit));
  ged_u_mem_free(mem_, GED_MEM_FIRST_RECORD_CLASS);
  ged_u_mem_delete_inst(mem_);
}

TEST_F(Utilities, ClipboardBlockIsHandedOverByItsHandle) {
  ged_err_id err = make();
  ged_catch_point point;
  ged_u_err_set_catch_buf(err, point);
  ASSERT_EQ(ged_run_caught(point, [&] { ged_u_mem_alloc(mem_, GED_MEM_CLIPBOARD, 2); }), 0);
  // The handle has to be fetched before it is cleared: afterwards the instance no longer knows the
  // block, and this variable is the only way to it.
  HGLOBAL block = ged_u_mem_get_handle(mem_, GED_MEM_CLIPBOARD);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_CLIPBOARD), 1024u);
  ged_u_mem_clear_handle(mem_, GED_MEM_CLIPBOARD);
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_CLIPBOARD), 0u);
  EXPECT_EQ(GlobalSize(block), 1024u) << "forgotten, not freed";
  // Adopting the block makes the instance hold it again, size included, so the free below goes
  // through the instance and not through GlobalFree.
  void* adopted = ged_u_mem_set_handle(mem_, GED_MEM_CLIPBOARD, block);
  EXPECT_NE(adopted, nullptr);
  EXPECT_EQ(ged_u_mem_get_size(mem_, GED_MEM_CLIPBOARD), 1024u);
  ged_u_mem_free(mem_, GED_MEM_CLIPBOARD);
  // A class whose storage isn't a handle block has no handle to give, and asking for one is an
  // internal error instead of a null result.
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_get_handle(mem_, GED_MEM_COMMAND_INST); }), GED_ST_INTERNAL_UTIL);
}

// A global table belongs to no drawing: its failure is shown and handed to
// the nearest catch point.
TEST_F(Utilities, GlobalTableFailuresGoToTheNearestCatchPoint) {
  // Six units of 100,000 bytes are 600,000, past the limit of 524,288; five would still fit.
  ged_u_mem_set_unit_size(GED_MEM_COMMAND_INST, 100000);
  ged_catch_point point;
  EXPECT_EQ(ged_run_caught(point, [&] { ged_u_mem_grow_global_to(GED_MEM_COMMAND_INST, 6); }), GED_ST_OUT_OF_MEMORY);
  // The fixture's message box hook records each box as caption and text and answers it, so the
  // test sees that something was shown without waiting for a user.
  EXPECT_FALSE(ged_test::boxes().empty());
}

}  // namespace
