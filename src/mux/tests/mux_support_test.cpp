// Support services and containers: durations, settings, memory counters,
// list and queue growth, the priority queue's order and the banks.

#include "mux_testenv.h"

namespace {

using mux_test::Env;
using mux_test::count_of;
using mux_test::texts;

// The tick source is a plain function without arguments, so the time it reports lives here, where
// the test can set it between begin() and end().
std::uint32_t fake_now = 0;
std::uint32_t fake_ticks() { return fake_now; }

class MuxSupport : public Env {};

TEST_F(MuxSupport, DurationsHaveThreeDigitsAndSurviveAWrap) {
  mux_tick_source old = mux_set_tick_source(fake_ticks);
  const struct {
    // Ticks count milliseconds: 1334 - 100 = 1234 reads as 1.234 seconds. In the last case the
    // counter wraps between start and stop, and the unsigned difference 0x10 - 0xFFFFFFF0 is still
    // 0x20, or 32 ms.
    std::uint32_t start, stop;
    const char* text;
  } cases[] = {{100, 1334, "1.234 seconds"}, {7, 12, "0.005 seconds"}, {0xFFFFFFF0u, 0x10, "0.032 seconds"}};
  for (const auto& c : cases) {
    MUX_TIME_ELAPSED_CLASS t;
    fake_now = c.start;
    t.begin();
    fake_now = c.stop;
    t.end();
    EXPECT_STREQ(t.get_time_string(), c.text);
  }
  // The tick source is process-wide; left in place, the frozen fake clock would time whatever runs
  // next.
  mux_set_tick_source(old);
}

TEST_F(MuxSupport, ProjectSettingWinsAndOddValuesReadAsTheDefault) {
  // The ini value and the default are both OFF here, so an answer of 1 can only come from the
  // project setting.
  ge_put_cfg("MUX_TEST_KEY", "OFF");
  ge_put_app_cfg("project", "MUX_TEST_KEY", "on");
  EXPECT_EQ(mux_cfg_variable_is_on("MUX_TEST_KEY", "OFF"), 1);
  EXPECT_EQ(count_of(MUX_M_PRJ_SETTING), 1);
  // A null value removes the project entry and uncovers the ini's OFF. That equals the default, so
  // nothing is reported.
  ge_put_app_cfg("project", "MUX_TEST_KEY", nullptr);
  mux_test::seen().clear();
  EXPECT_EQ(mux_cfg_variable_is_on("MUX_TEST_KEY", "OFF"), 0);
  EXPECT_TRUE(mux_test::seen().empty());
  // An unreadable value is still reported as an ini setting, with the warning on top.
  ge_put_cfg("MUX_TEST_KEY", "maybe");
  EXPECT_EQ(mux_cfg_variable_is_on("MUX_TEST_KEY", "ON"), 1);
  EXPECT_EQ(count_of(MUX_M_INI_SETTING), 1);
  EXPECT_EQ(texts(MUX_W_ON_OFF), "Setting MUX_TEST_KEY is maybe, which is neither ON nor OFF; the router uses its default ON\n");
  mux_test::seen().clear();
  EXPECT_EQ(mux_int_cfg_variable_value("MUX_TEST_ABSENT", 7), 7);
  ge_put_cfg("MUX_TEST_INT", "7");
  EXPECT_EQ(mux_int_cfg_variable_value("MUX_TEST_INT", 7), 7);
  EXPECT_TRUE(mux_test::seen().empty());
  // Settings outlive the test, so they are removed again.
  ge_put_cfg("MUX_TEST_KEY", nullptr);
  ge_put_cfg("MUX_TEST_INT", nullptr);
}

TEST_F(MuxSupport, MemoryManagerChunksAndCounters) {
  // The counters are shared by the whole process, so the checks below compare differences from
  // this copy.
  const MUX_MEMORY_INFO_CLASS before = mux_mem_info;
  MUX_MEMORY_MANAGER_CLASS m;
  // A request above the 64000-byte chunk gets a block of its own size, while the 12 bytes after it
  // cost a full chunk: 64001 + 64000 = 128001.
  m.alloc(64001);
  EXPECT_EQ(m.total_memory, 64001);
  m.alloc(12);
  EXPECT_EQ(m.total_memory, 64001 + 64000);
  EXPECT_EQ(m.calls, 2);
  EXPECT_EQ(mux_mem_info.total - before.total, 128001);
  m.free_all_memory();
  EXPECT_EQ(mux_mem_info.total, before.total);
  // A manager that never allocated counts no frees; the two expected below are the blocks of m.
  MUX_MEMORY_MANAGER_CLASS never;
  never.free_all_memory();
  EXPECT_EQ(mux_mem_info.free_calls, before.free_calls + 2);
  std::FILE* none = nullptr;
  mux_close_file(&none, "x");
  EXPECT_EQ(stops([] { mux_mem_info.record_free(mux_mem_info.total + 1, 0); }),
            "this->total >= 0 @ muxmem.h");
  mux_mem_info = before;
}

// The cumulative figures count modulo 2^32 (a session may allocate past
// 2 GB in all); a phase's memory line is still its own difference.
TEST_F(MuxSupport, CumulativeCountersWrapAndAPhaseReadsItsOwnDifference) {
  const MUX_MEMORY_INFO_CLASS saved = mux_mem_info;
  // Both counters start just below the signed limit, so one allocation carries them past it:
  // 0x7ffffff0 + 0x40000000 = 0xbffffff0.
  mux_mem_info.cumulative = 0x7ffffff0;
  mux_mem_info.alloc_calls = 0x7fffffff;
  const MUX_MEMORY_INFO_CLASS before = mux_mem_info;
  mux_mem_info.record_alloc(0x40000000, 1);
  mux_mem_info.record_free(0x40000000, 1);
  mux_test::seen().clear();
  mux_report_memory("phase", before);
  EXPECT_NE(texts(MUX_D_DEBUG).find("phase : BA : 1073741824, BF : 1073741824, MI : 0, NC : 0, DC : 0, AC : 1, FC : 1"),
            std::string::npos)
      << texts(MUX_D_DEBUG);
  mux_mem_info = saved;
}

struct Obj {};

TEST_F(MuxSupport, ListsGrowByHalfWithAFloorOfFive) {
  mux_list<Obj> list;
  Obj o[16];
  std::vector<int> sizes;
  // Growth is the larger of 5 and half the size, rounded down: 0, 5, 10, 15, then 15 + 7 = 22.
  for (Obj& x : o) {
    list.append(&x);
    sizes.push_back(list.array_size);
  }
  EXPECT_EQ(sizes[0], 5);
  EXPECT_EQ(sizes[5], 10);
  EXPECT_EQ(sizes[10], 15);
  EXPECT_EQ(sizes[15], 22);
  // With o[0] in the list twice, remove() takes only the first one and closes the gap in order,
  // leaving 16 entries with the duplicate last.
  list.append(&o[0]);
  EXPECT_EQ(list.remove(&o[0]), 1);
  EXPECT_EQ(list[0], &o[1]);
  EXPECT_EQ(list[15], &o[0]);
  EXPECT_EQ(list.remove(nullptr), 0);
  EXPECT_NE(stops([&] { (void)list[16]; }), "");
}

TEST_F(MuxSupport, QueueKeepsOrderAcrossWrapAndGrowth) {
  MUX_ROUTING_ELEMENT_QUEUE_CLASS q(5);
  // The queue only stores these pointers, so made-up addresses do. They must not be null, because
  // a null from pop() ends the drain loop below.
  auto* e = reinterpret_cast<MUX_ROUTING_ELEMENT_CLASS*>(0x1000);
  std::vector<MUX_ROUTING_ELEMENT_CLASS*> in;
  for (int i = 0; i < 3; ++i) q.push(e + i);
  q.pop();
  q.pop();
  for (int i = 3; i < 6; ++i) q.push(e + i);  // wraps: 4 waiting in 5 slots
  EXPECT_EQ(q.queue_size, 4);
  EXPECT_EQ(q.array_size, 5);
  // The fifth waiting element grows the array although one slot is still free; the wrapped
  // contents must come out in their old order.
  q.push(e + 6);  // grows by 5
  EXPECT_EQ(q.array_size, 10);
  std::vector<MUX_ROUTING_ELEMENT_CLASS*> out;
  while (MUX_ROUTING_ELEMENT_CLASS* x = q.pop()) out.push_back(x);
  EXPECT_EQ(out, (std::vector<MUX_ROUTING_ELEMENT_CLASS*>{e + 2, e + 3, e + 4, e + 5, e + 6}));
}

TEST_F(MuxSupport, BanksLendBySizeAndRefuseADoubleGiveBack) {
  MUX_UNDO_STACK_BANK_CLASS bank;
  MUX_UNDO_STACK_CLASS* small = bank.get_free_item_with_size(100);
  bank.put_free_item(small);
  MUX_UNDO_STACK_CLASS* big = bank.get_free_item_with_size(300);
  EXPECT_NE(big, small);
  EXPECT_EQ(big->array_size, 300);
  bank.put_free_item(big);
  // The stack of 100 is too small for 200, so the one of 300 is lent again.
  EXPECT_EQ(bank.get_free_item_with_size(200), big);
  EXPECT_EQ(stops([&] {
              // The stack is on loan from the request above, so the first return is valid and only
              // the second one stops.
              bank.put_free_item(big);
              bank.put_free_item(big);
            }),
            "found @ muxbank");
}

// A query about the device asked before any device model is loaded is an
// internal error of the router, never a read through a null list.
TEST_F(MuxSupport, ARowQueryWithoutADeviceModelIsAnInternalError) {
  EXPECT_THROW(mux_horizontals_feed_every_row(), mux_stopped);
  EXPECT_EQ(count_of(MUX_I_CHECK), 1);
}

}  // namespace
