// JTAG chains through the cable and the emulator's TAP: chain lengths, ID
// codes (a bypass-only device gives 0 after one bit), a stuck TDO, and the
// family algorithms on the emulator's Slate, Basalt and Lattixlogic
// models, each column read back at every margin.
#include <chrono>
#include <random>

#include "pgdw/tests/pgd_fixture.h"

namespace {

using namespace pgd_test_support;
using cable_emulator::Bits;
using cable_emulator::Entry;

int status_requests(const Bytes& b) { return static_cast<int>(std::count(b.begin(), b.end(), 0x7E)); }

std::vector<int> ones(const Bits& b) {
  std::vector<int> out;
  for (std::size_t k = 0; k < b.size(); ++k)
    if (b[k]) out.push_back(static_cast<int>(k));
  return out;
}

std::uint32_t value(const Bits& b) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < b.size() && k < 32; ++k)
    if (b[k]) v |= 1u << k;
  return v;
}

class JtagTest : public CableTest {
 protected:
  template <class... D>
  void chain(std::unique_ptr<D>... devices) {
    std::vector<std::unique_ptr<cable_emulator::Device>> c;
    (c.push_back(std::move(devices)), ...);
    cable.set_chain(std::move(c));
  }
  // Instruction and data scans since the last clear, for device 0.
  std::vector<cable_emulator::Scan> scans() {
    flush();
    return cable.scans();
  }
  const phm_driver_ops& ops = pgd_driver_operations();
};

TEST_F(JtagTest, ChainInformationAndIdCodes) {
  auto basalt = std::make_unique<cable_emulator::Basalt>(62, 4);
  basalt->id_code = 0x1003E0DD;
  auto slate = std::make_unique<cable_emulator::Slate>(114);
  slate->id_code = 0x10272001;
  auto lattix = std::make_unique<cable_emulator::Lattix>(85);
  lattix->id_code = 0x185000DD;
  chain(std::move(basalt), std::move(slate), std::move(lattix));
  ASSERT_TRUE(open(85));
  std::uint32_t info[2] = {0, 0};
  ASSERT_EQ(pgd_setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, info), 1);
  EXPECT_EQ(info[0], 25u);
  EXPECT_EQ(info[1], 3u);
  std::uint32_t codes[3] = {};
  ASSERT_EQ(pgd_setup(PGD_SETUP_JTAG_GET_ID_CODES, 0, codes), 1);
  EXPECT_EQ(codes[0], 0x1003E0DDu);
  EXPECT_EQ(codes[1], 0x10272001u);
  EXPECT_EQ(codes[2], 0x185000DDu);
  // A known chain checks; a wrong device count does not.
  std::uint32_t known[2] = {25, 3}, wrong[2] = {25, 2};
  EXPECT_EQ(pgd_setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, known), 1);
  EXPECT_EQ(known[0], 25u);
  EXPECT_EQ(known[1], 3u);
  EXPECT_EQ(pgd_setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, wrong), 1);
  EXPECT_EQ(wrong[1], 0u);
}

TEST_F(JtagTest, BypassOnlyDeviceReadsZeroAfterOneBit) {
  // Nearest TDO: a bypass-only device; then one with an ID code.
  chain(std::make_unique<cable_emulator::PlainDevice>(4, 0x0ABC1235), std::make_unique<cable_emulator::PlainDevice>(6, 0));
  ASSERT_TRUE(open(62));
  std::uint32_t info[2] = {0, 0};
  ASSERT_EQ(pgd_setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, info), 1);
  ASSERT_EQ(info[1], 2u);
  clear();
  std::uint32_t codes[2] = {7, 7};
  ASSERT_EQ(pgd_setup(PGD_SETUP_JTAG_GET_ID_CODES, 0, codes), 1);
  EXPECT_EQ(codes[1], 0u);
  EXPECT_EQ(codes[0], 0x0ABC1235u);
  EXPECT_EQ(status_requests(sent()), 1 + 32);
}

TEST_F(JtagTest, StuckTdoEndsTheMeasurement) {
  chain(std::make_unique<cable_emulator::PlainDevice>(10, 0));
  ASSERT_TRUE(open(62));
  clear();
  cable.stick_tdo(1);
  std::uint32_t info[2] = {0, 0};
  EXPECT_EQ(pgd_setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, info), 1);
  EXPECT_EQ(info[0], 0u);
  EXPECT_EQ(info[1], 0u);
  EXPECT_EQ(status_requests(sent()), static_cast<int>(pgd_max_tdo_reads));
  // With the abort flag set it ends at once.
  clear();
  pgm_set_user_abort(1);
  EXPECT_EQ(pgd_jtag_get_chain_info(info), 0);
  EXPECT_EQ(status_requests(sent()), 0);
}

// ---- Slate ---------------------------------------------------------------------------------------

class SlateTest : public JtagTest {
 protected:
  void start(int type) {
    auto s = std::make_unique<cable_emulator::Slate>(type);
    slate = s.get();
    chain(std::move(s));
    ASSERT_TRUE(open(type));
  }
  cable_emulator::Slate* slate = nullptr;
};

TEST_F(SlateTest, EraseLoadsTheWholeAddressAndWaits100msBeforeTheIdleInstruction) {
  start(113);
  clear();
  ASSERT_EQ(ops.bulk_erase(0, 0, 0, nullptr), 1);
  const auto list = scans();
  std::vector<std::uint32_t> instructions;
  for (const auto& s : list)
    if (s.ir) instructions.push_back(value(s.registers[0]));
  EXPECT_EQ(instructions, (std::vector<std::uint32_t>{18, 30, 6, 14, 10, 18, 30}));
  int address_loads = 0;
  for (const auto& s : list)
    if (!s.ir && s.instructions[0] == 30) {
      ++address_loads;
      EXPECT_EQ(s.registers[0].size(), 237u);
      EXPECT_EQ(s.tdi.size(), 241u);  // 237 bits and four fill bits
    }
  EXPECT_EQ(address_loads, 2);
  // The 100 ms wait comes after a status answer and before instruction 18.
  const std::vector<Entry> log = cable.log();
  auto wait = std::find_if(log.begin(), log.end(), [](const Entry& e) { return e.note == "wait 100000 us"; });
  ASSERT_NE(wait, log.end());
  EXPECT_EQ((wait - 1)->kind, Entry::FromCable);
  Bytes after;
  for (auto it = wait + 1; it != log.end() && after.size() < 15; ++it)
    if (it->kind == Entry::ToCable) after.push_back(it->byte);
  EXPECT_EQ(after, ir_load(18));
  EXPECT_EQ(slate->erases, 1);
  EXPECT_EQ(slate->faults, 0);
}

TEST_F(SlateTest, ColumnSelection) {
  start(113);
  ops.bulk_erase(0, 0, 0, nullptr);
  clear();
  // Column 5 after the erase: the full address, bits 102 and 231, then 18.
  ops.set_column_address(5);
  auto list = scans();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(ones(list[1].registers[0]), (std::vector<int>{102, 231}));
  EXPECT_EQ(slate->selected(), (std::vector<std::uint32_t>{5}));
  // 130 after 100: ten zeros shifted, nothing else after instruction 30.
  ops.set_column_address(100);
  clear();
  ops.set_column_address(130);
  list = scans();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].tdi, Bits(10, false));
  EXPECT_EQ(slate->selected(), (std::vector<std::uint32_t>{130}));
  // 130 after 120 would shift -10: the address is built in full.
  ops.set_column_address(120);
  clear();
  ops.set_column_address(130);
  list = scans();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(ones(list[1].registers[0]), (std::vector<int>{126}));
  EXPECT_EQ(slate->selected(), (std::vector<std::uint32_t>{130}));
  EXPECT_EQ(slate->faults, 0);
}

TEST_F(SlateTest, ColumnsReadBackAtEveryMargin) {
  for (int type : {113, 127}) {
    SCOPED_TRACE(type);
    start(type);
    waits.clear();
    ops.bulk_erase(0, 0, 0, nullptr);
    std::mt19937 random(static_cast<unsigned>(type));
    const std::uint16_t lab_mask = static_cast<std::uint16_t>((1u << slate->labs()) - 1);
    std::map<int, std::vector<std::uint16_t>> written;
    for (int column : {0, 1, 2, 88, 89, 130}) {
      const int rows = column <= 88 ? 80 : 16;
      std::vector<std::uint16_t> data(static_cast<std::size_t>(rows));
      for (auto& w : data) w = static_cast<std::uint16_t>(random() & lab_mask);
      ASSERT_EQ(ops.set_column_address(column), 1);
      ASSERT_EQ(ops.program_bytes_on_column(0, rows, data.data(), data.data(), 1, nullptr), 1);
      written[column] = data;
      for (int r = 0; r < rows; ++r)
        ASSERT_EQ(slate->cells.at(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(r)) & lab_mask, data[r]);
    }
    for (int level : {1000, 2000, 3000}) {
      ops.program_setup(0, 0, 5000, level, 0, 0);
      for (const auto& [column, data] : written) {
        const int rows = static_cast<int>(data.size());
        std::vector<std::uint16_t> masks(static_cast<std::size_t>(rows), 0xFFFF), got(static_cast<std::size_t>(rows));
        ops.set_column_address(column);
        ASSERT_EQ(ops.read_bytes_on_column(0, rows, masks.data(), got.data()), 1);
        EXPECT_EQ(got, data) << "column " << column << " level " << level;
      }
    }
    EXPECT_EQ(slate->faults, 0);
    EXPECT_EQ(std::count(waits.begin(), waits.end(), 10000u), 6);
    pgd_reset_state();
  }
}

TEST_F(SlateTest, SiliconIdBytes) {
  start(113);
  // Column 0 holds the ID: the byte of index 3 lies in words 40 to 75, bit (LAB) 1.
  for (int k = 0; k < 8; ++k)
    slate->cells.at(0, static_cast<std::uint32_t>(40 + 5 * k)) = static_cast<std::uint16_t>(((0xA6 >> (7 - k)) & 1) << 1);
  EXPECT_EQ(ops.read_silicon_id(0, 3), 0xA6);
  EXPECT_EQ(slate->faults, 0);
}

// ---- Basalt --------------------------------------------------------------------------------------

class BasaltTest : public JtagTest {
 protected:
  void start() {
    auto b = std::make_unique<cable_emulator::Basalt>(62, 4);
    basalt = b.get();
    chain(std::move(b));
    ASSERT_TRUE(open(62));
  }
  cable_emulator::Basalt* basalt = nullptr;
};

TEST_F(BasaltTest, ColumnWithBothHalvesGetsTwoPulses) {
  start();
  ops.bulk_erase(0, 0, 0, nullptr);
  std::vector<std::uint16_t> data(160);
  std::mt19937 random(3);
  for (auto& w : data) w = static_cast<std::uint16_t>(random() & 0x1F1F);
  waits.clear();
  ops.set_column_address(1100);
  ops.program_bytes_on_column(0, 160, data.data(), data.data(), 1, nullptr);
  EXPECT_EQ(waits, (std::vector<std::uint32_t>{10000, 10000}));
  for (int w = 0; w < 160; ++w) ASSERT_EQ(basalt->cells.at(1100, static_cast<std::uint32_t>(w)) & 0x1F1F, data[w]) << w;
  EXPECT_EQ(basalt->faults, 0);
}

TEST_F(BasaltTest, SiliconIdField14OfAFourRowPartIsWord230) {
  start();
  // Received bit k is word 503 - k: word 230 is chain bit 273.
  basalt->silicon_id.assign(basalt->silicon_id.size(), true);
  basalt->silicon_id[273] = false;
  EXPECT_EQ(ops.read_silicon_id(8193, 14), 0);
  basalt->silicon_id.assign(basalt->silicon_id.size(), false);
  basalt->silicon_id[273] = true;
  EXPECT_EQ(ops.read_silicon_id(8193, 14), 1);
  EXPECT_EQ(basalt->faults, 0);
}

TEST_F(BasaltTest, ColumnsReadBackAtEveryMargin) {
  start();
  ops.bulk_erase(0, 0, 0, nullptr);
  std::mt19937 random(62);
  struct Column {
    int column, count;
    std::uint16_t bits;
  };
  const Column columns[] = {{1040, 160, 0x001F}, {1059, 160, 0x1F1F}, {1060, 160, 0x1F1F},
                            {1180, 160, 0x1F00}, {2070, 165, 0x000F}, {4100, 64, 1}, {8200, 504, 1}};
  std::map<int, std::vector<std::uint16_t>> written;
  for (const Column& c : columns) {
    std::vector<std::uint16_t> data(static_cast<std::size_t>(c.count));
    for (auto& w : data) w = static_cast<std::uint16_t>(random() & c.bits);
    ops.set_column_address(c.column);
    ops.program_bytes_on_column(0, c.count, data.data(), data.data(), 1, nullptr);
    written[c.column] = data;
  }
  for (int level : {1000, 3000}) {
    ops.program_setup(0, 0, 5000, level, 0, 0);
    for (const Column& c : columns) {
      std::vector<std::uint16_t> masks(static_cast<std::size_t>(c.count), c.bits), got(static_cast<std::size_t>(c.count));
      ops.set_column_address(c.column);
      ASSERT_EQ(ops.read_bytes_on_column(0, c.count, masks.data(), got.data()), 1);
      const std::vector<std::uint16_t>& data = written[c.column];
      const bool one_half = c.column < 1059 || c.column > 1172;
      for (int w = 0; w < c.count; ++w) {
        if (c.column < 2069 && one_half && w % 5 != 0) continue;  // a single half reads its phase 0 only
        EXPECT_EQ(got[static_cast<std::size_t>(w)], data[static_cast<std::size_t>(w)])
            << "column " << c.column << " word " << w << " level " << level;
      }
    }
  }
  EXPECT_EQ(basalt->faults, 0);
}

// ---- Lattixlogic ------------------------------------------------------------------------------------

class LattixTest : public JtagTest {
 protected:
  void start(int type) {
    auto l = std::make_unique<cable_emulator::Lattix>(type);
    l->id_code = 0x185000DD;
    lattix = l.get();
    chain(std::move(l));
    ASSERT_TRUE(open(type));
  }
  cable_emulator::Lattix* lattix = nullptr;
};

TEST_F(LattixTest, ProgramRegisterOfBlock7OfColumn3) {
  start(85);
  std::vector<std::uint16_t> data(77);
  std::mt19937 random(85);
  for (auto& w : data) w = static_cast<std::uint16_t>(random() & 0xFF);
  ops.set_column_address(3);
  int used = 0;
  ASSERT_EQ(ops.program_bytes_on_column(0, 77, data.data(), data.data(), 4, &used), 1);
  EXPECT_EQ(used, 1);
  ASSERT_EQ(lattix->program_registers.size(), 20u);
  const Bits& reg = lattix->program_registers[7];
  ASSERT_EQ(reg.size(), 43u);
  unsigned address = 0, tail = 0;
  for (int k = 0; k < 8; ++k) address |= static_cast<unsigned>(reg[static_cast<std::size_t>(32 + k)]) << k;
  for (int k = 0; k < 3; ++k) tail |= static_cast<unsigned>(reg[static_cast<std::size_t>(40 + k)]) << k;
  EXPECT_EQ(address, 106u);
  EXPECT_EQ(tail, 0u);
  for (int i = 0; i < 16; ++i) {  // row 1, block 2: bits 2 and 3 of words 2, 7, ... 77 lies beyond
    const int word = 5 * i + 2;
    EXPECT_EQ(reg[static_cast<std::size_t>(i)], word < 77 && ((data[word] >> 2) & 1)) << i;
    EXPECT_EQ(reg[static_cast<std::size_t>(16 + i)], word < 77 && ((data[word] >> 3) & 1)) << i;
  }
  // Read back at every margin (Lattixlogic reads ignore it).
  for (int level : {1000, 3000}) {
    ops.program_setup(0, 200, 5000, level, 0, 0);
    std::vector<std::uint16_t> masks(77, 0xFFFF), got(77);
    ASSERT_EQ(ops.read_bytes_on_column(0, 77, masks.data(), got.data()), 1);
    EXPECT_EQ(got, data);
  }
  EXPECT_EQ(ops.read_silicon_id(0, 0), 0x18);
  EXPECT_EQ(ops.read_silicon_id(0, 3), 0xDD);
}

TEST_F(LattixTest, EraseThatNeverCompletesSpendsItsBudget) {
  start(85);
  lattix->erase_pulses = 0;
  waits.clear();
  int used = 0;
  EXPECT_EQ(ops.bulk_erase(3, 0, 5, &used), 0);
  EXPECT_EQ(used, 5);
  EXPECT_EQ(waits, std::vector<std::uint32_t>(5, 3000));
  lattix->erase_pulses = 2;
  EXPECT_EQ(ops.bulk_erase(3, 0, 5, &used), 1);
  EXPECT_EQ(used, 2);
}

TEST_F(LattixTest, Column55IsSkipped) {
  start(85);
  ops.set_column_address(55);
  clear();
  std::vector<std::uint16_t> data(77, 0xFF);
  EXPECT_EQ(ops.program_bytes_on_column(0, 77, data.data(), data.data(), 4, nullptr), 1);
  EXPECT_EQ(ops.configure_sram(PGD_LATTIXLOGIC_ICR, 77, data.data()), 1);
  EXPECT_TRUE(sent().empty());
}

// ---- The control entry ----------------------------------------------------------------------------

TEST_F(JtagTest, ControlOperations) {
  phm_hw_attributes a;
  ASSERT_EQ(pgd_setup(PGD_SETUP_GET_ATTRIBUTES, 68, &a), 1);
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.port, pgm_list_serial_ports()[0]) << "a port the machine has";
  EXPECT_EQ(a.baud_rate, 38400u);
  EXPECT_EQ(a.calibration, 0);
  EXPECT_EQ(a.flags, 0x28u);
  EXPECT_EQ(a.unit_type, 13);
  phm_hw_attributes untouched;
  untouched.status = 99;
  EXPECT_EQ(pgd_setup(PGD_SETUP_GET_ATTRIBUTES, 64, &untouched), 0);
  EXPECT_EQ(untouched.status, 99);
  EXPECT_EQ(pgd_setup(PGD_SETUP_SHUTDOWN, 0, nullptr), 0);
  EXPECT_EQ(pgd_setup(PGD_SETUP_PART_TYPE, 73, nullptr), 0);
  EXPECT_EQ(pgd_part_type, 0);
  EXPECT_EQ(pgd_setup(PGD_SETUP_PART_TYPE, 113, nullptr), 1);
  EXPECT_EQ(pgd_n_labs_in_device, 2);
  EXPECT_EQ(pgd_setup(PGD_SETUP_BY_ONE_COL_VERF, 1, nullptr), 0);
  EXPECT_EQ(pgd_by_one_col_verf, 1);
  struct Margin {
    int level, expected;
  };
  for (const Margin m : {Margin{2749, 1}, Margin{2750, 2}, Margin{1249, 0}}) {
    ops.program_setup(1, 100, 5000, m.level, 0, 0);
    EXPECT_EQ(pgd_margin_level, m.expected) << m.level;
  }
  int status = 7;
  EXPECT_EQ(pgd_test(10, reinterpret_cast<std::intptr_t>(&status), 0), 1);  // before step 1: 0 = 0
  EXPECT_EQ(pgd_test(1, 0, 0), 0);
  EXPECT_EQ(pgd_test(10, reinterpret_cast<std::intptr_t>(&status), 0), 0);
  EXPECT_EQ(status, 0);
  // Part type 100 is passive serial; the indicator in state 5 is neutral.
  EXPECT_EQ(pgd_setup(PGD_SETUP_PART_TYPE, 100, nullptr), 1);
  ASSERT_EQ(init(), 1);
  ASSERT_EQ(pgd_setup(PGD_SETUP_REQUEST, 5, nullptr), 1);
  EXPECT_EQ(pgd_setup(PGD_SETUP_INIT, 0, nullptr), 0);  // held: refused
  clear();
  EXPECT_EQ(pgd_setup(PGD_SETUP_LED, 5, nullptr), 1);
  const Bytes leds = sent();
  EXPECT_EQ(leds, (Bytes{0x74, 0x76}));
  // Released by another client: the port is closed all the same.
  EXPECT_EQ(pgd_setup(PGD_SETUP_RELEASE, 6, nullptr), 0);
  EXPECT_EQ(pgd_com_open, 0);
  EXPECT_EQ(pgd_status, 2);
  EXPECT_EQ(pgd_setup(PGD_SETUP_RELEASE, 5, nullptr), 1);
  EXPECT_EQ(pgd_status, 1);
  // Link count 1 with the port open: the shutdown closes it.
  pgd_setup(PGD_SETUP_INCREMENT_LINK, 0, nullptr);
  ASSERT_EQ(pgd_setup(PGD_SETUP_REQUEST, 5, nullptr), 1);
  EXPECT_EQ(pgd_setup(PGD_SETUP_SHUTDOWN, 0, nullptr), 1);
  EXPECT_EQ(pgd_com_open, 0);
}


// A cable that answers nonsense (bytes replaced, dropped or doubled) never
// crashes or hangs the driver: every operation of a session returns, the
// waits for answers that do not come timing out on a clock that runs (an
// answer that comes is read at the look it arrives in).
// (Most sessions whose opening is garbled end there; the others run on.)
TEST_F(JtagTest, RandomAnswersNeverCrashOrHang) {
  const auto started = std::chrono::steady_clock::now();
  int opened = 0;
  std::uint64_t answered = 0;
  for (unsigned seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    const int type = seed % 4 == 0 ? 100 : seed % 4 == 1 ? 113 : seed % 4 == 2 ? 62 : 85;
    if (type == 113) chain(std::make_unique<cable_emulator::Slate>(113));
    else if (type == 62) chain(std::make_unique<cable_emulator::Basalt>(62, 4));
    else chain(std::make_unique<cable_emulator::Lattix>(85));
    // Odd seeds garble the opening too, even ones only what follows it;
    // every answer byte, or one in 50.
    const unsigned one_in = seed % 3 == 0 ? 1 : 50;
    if (seed % 2 == 1) cable.set_noise(true, seed, one_in);
    fast_ms = 0;
    pgm_set_clock(fast_clock);
    pgd_reset_state();
    if (open(type)) {
      ++opened;
      cable.set_noise(true, seed, one_in);
      std::uint32_t info[2] = {0, 0}, codes[8] = {};
      pgd_setup(PGD_SETUP_JTAG_GET_CHAIN_INFO, 0, info);
      if (info[1] <= 8) pgd_setup(PGD_SETUP_JTAG_GET_ID_CODES, 0, codes);
      std::uint8_t buffer[PGD_EXTENDED_ERROR_SIZE] = {};
      if (type == 100) {
        pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer);
        for (int k = 0; k < 4; ++k) pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 2048, buffer);
        pgd_configure_sram(PGD_DOWNLOAD_CABLE_END, 0, buffer);
      } else {
        ops.bulk_erase(0, 0, 0, nullptr);
        std::vector<std::uint16_t> data(80, 0x5555), masks(80, 0xFFFF), got(80);
        for (int column : {0, 3, 5}) {
          ops.set_column_address(column);
          ops.program_bytes_on_column(0, 16, data.data(), data.data(), 1, nullptr);
          ops.read_bytes_on_column(0, 16, masks.data(), got.data());
        }
      }
    }
    pgm_set_clock(nullptr);
    cable.set_noise(false);
    pgd_reset_state();
    cable.settle();
    answered += cable.answered().size();
    cable.clear_log();
  }
  EXPECT_GE(opened, 12) << "every session with a clean opening got past it";
  EXPECT_GT(answered, 500u) << "the sessions went on past their first answers";
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 30.0);
}

}  // namespace
