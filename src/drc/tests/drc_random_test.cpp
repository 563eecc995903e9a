// Random databases (gates, registers, loops, pins, memories and logic
// cells) through both stages under the MPLD rules: no internal error, and
// nothing is left behind; likewise when the compile is stopped at any
// advance of the clock and the checker is cleaned up.

#include <random>
#include <set>

#include "drc_test_support.h"
#include "errhand/eh.h"

namespace {

class RandomDesigns : public drc_test::Vetter {
 protected:
  // A design of about n records drawn from the seed.
  void build(unsigned seed, int n) {
    std::mt19937 random(seed);
    auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    std::vector<std::int32_t> signals, pins, registers;
    for (int k = 0; k < 6; ++k) pins.push_back(input());
    signals = pins;
    auto any_signal = [&]() -> std::int32_t {
      const int r = pick(20);
      if (r == 0) return DB_VCC_ID;
      if (r == 1) return DB_GND_ID;
      const std::int32_t s = signals[static_cast<std::size_t>(pick(static_cast<int>(signals.size())))];
      return pick(4) == 0 ? -s : s;
    };
    const std::int32_t memory = record(DBRT_RAM);
    db_rec<db_ram>(memory)->ram_bits = pick(2) ? 0x10u : 0x50u;
    std::vector<std::int32_t> loops;  // gates whose first input is set to a later signal
    static constexpr std::int32_t kGates[] = {DBRT_AND2, DBRT_OR3,  DBRT_NAND2, DBRT_NOR4,  DBRT_XOR, DBRT_XNOR,
                                              DBRT_BAND2, DBRT_BOR3, DBRT_NOT,  DBRT_SOFT,  DBRT_MCELL, DBRT_EXP,
                                              DBRT_WIRE, DBRT_GLOBAL, DBRT_AND4, DBRT_TRI};
    for (int k = 0; k < n; ++k) {
      const int what = pick(10);
      std::int32_t id;
      if (what < 6) {
        const std::int32_t type = kGates[pick(static_cast<int>(std::size(kGates)))];
        std::vector<std::int32_t> in(static_cast<std::size_t>(std::max(1, db_record_info_array[type].inputs)));
        for (std::int32_t& s : in) s = any_signal();
        id = gate(type, in);
        if (pick(6) == 0) db_ptr(id)->flags |= 0x1000;
        if (pick(8) == 0) loops.push_back(id);
      } else if (what < 9) {
        static constexpr std::int32_t kRegisters[] = {DBRT_DFF, DBRT_DFFE, DBRT_LATCH, DBRT_JKFF, DBRT_TFFE, DBRT_SRFF};
        const std::int32_t type = kRegisters[pick(static_cast<int>(std::size(kRegisters)))];
        std::vector<std::int32_t> in(static_cast<std::size_t>(db_record_info_array[type].inputs));
        for (std::int32_t& s : in) s = pick(5) == 0 ? 0 : any_signal();
        id = record(type, in);
        registers.push_back(id);
      } else {
        id = record(DBRT_RAM_SLICE, {any_signal(), any_signal(), any_signal(), any_signal(), any_signal()});
        db_rec<db_ram_slice>(id)->parent = memory;
      }
      signals.push_back(id);
    }
    for (std::int32_t g : loops) set_source(g, 0, signals[static_cast<std::size_t>(pick(static_cast<int>(signals.size())))]);
    for (int k = 0; k < 8; ++k) output(any_signal());
    // Logic cells after synthesis: input cells, registered cells with
    // control equations and combinational pin cells.
    std::vector<std::int32_t> cells;
    for (std::int32_t p : pins) cells.push_back(input_cell(p));
    auto factor = [&] {
      const std::int32_t c = cells[static_cast<std::size_t>(pick(static_cast<int>(cells.size())))];
      return pick(2) ? c : -c;
    };
    auto logic = [&](std::int32_t src1) {
      std::vector<std::vector<std::int32_t>> terms(static_cast<std::size_t>(1 + pick(3)));
      for (auto& t : terms)
        for (int j = 0; j < 1 + pick(3); ++j) t.push_back(factor());
      return equation(terms, src1);
    };
    for (int k = 0; k < n / 20 + 1; ++k) {
      const std::int32_t reg = registers.empty() ? 0 : registers[static_cast<std::size_t>(pick(static_cast<int>(registers.size())))];
      const std::int32_t c = cell(RDFMC | RDFSYN, logic(0), equation({{DB_GND_ID}}));
      db_rec<db_rdf>(c)->reg_id = reg;
      for (int slot : {2, 3, 4}) db_rec<db_rdf>(c)->input_eqs[slot] = logic(any_signal());
      cells.push_back(c);
      const std::int32_t pin = output(any_signal());
      const std::int32_t out = cell(RDFPIN | RDFOUT | RDFCOM, logic(any_signal()), pick(2) ? 0 : logic(0));
      db_rec<db_rdf>(out)->pin_id = pin;
      cells.push_back(out);
    }
  }

  static void expect_no_internal_error(unsigned seed) {
    for (const drc_test::Message& m : drc_test::messages())
      EXPECT_NE(drc_test::kind_of(m.id), 'I') << "seed " << seed << ": " << std::hex << m.id << std::dec
                                              << (m.args.empty() ? "" : " " + m.args[0])
                                              << (m.args.size() < 2 ? "" : " " + m.args[1]);
  }
};

TEST_F(RandomDesigns, BothStagesRaiseNoInternalErrorAndLeaveNothing) {
  std::set<msg_id> kinds;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    db_end();
    ASSERT_EQ(db_begin(), 1);
    netlist_ = 0;
    begin_netlist("top");
    build(seed, 60 + static_cast<int>(seed) * 5);
    drc_test::messages().clear();
    run_both();
    expect_no_internal_error(seed);
    expect_nothing_left();
    for (const drc_test::Message& m : warnings()) kinds.insert(m.id);
  }
  // The designs reach most of the rules.
  EXPECT_GE(kinds.size(), 10u);
}

// The compile stopped at the nth advance of the clock, for every n: the
// clean-up leaves nothing, and the next run starts afresh.
TEST_F(RandomDesigns, StopAtAnyClockAdvanceThenCleanupLeavesNothing) {
  build(7, 120);
  static long advances = 0;
  static long stop_at = 0;
  drc_set_clock_hook([] {
    if (++advances == stop_at) throw eh_compile_stopped();
  });
  stop_at = -1;
  advances = 0;
  run_both();
  const long total = advances;
  ASSERT_GT(total, 100);
  int stopped = 0;
  // Every advance while there are few, else evenly spread over the run.
  for (stop_at = 1; stop_at <= total; stop_at += 1 + total / 3000) {
    advances = 0;
    drc_test::messages().clear();
    try {
      run_both();
    } catch (const eh_compile_stopped&) {
      ++stopped;
      drc_cleanup();
    }
    expect_no_internal_error(static_cast<unsigned>(stop_at));
    expect_nothing_left();
  }
  EXPECT_GT(stopped, 1000);
}

}  // namespace
