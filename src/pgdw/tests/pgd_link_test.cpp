// The cable's link layer as the emulator's byte log shows it: the data-byte
// encoding, the 2048-byte write buffer, an instruction load, the
// configuration bitstream's chunks, the answers to the openings, the rate
// search, a stalled download; and the echo window, the calibration, the
// extended error record and the internal-error stop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

#include "mw/mw_box.h"
#include "pgdw/tests/pgd_fixture.h"

namespace {

using namespace pgd_test_support;

std::string hex(const Bytes& b) {
  std::string s;
  char t[4];
  for (std::size_t k = 0; k < b.size(); ++k) {
    std::snprintf(t, sizeof t, "%02X", b[k]);
    if (k) s += ' ';
    s += t;
  }
  return s;
}

std::string counts(const Bytes& b) {
  int data = 0, single = 0, other = 0;
  for (std::uint8_t x : b) {
    if (x >= 0x20 && x <= 0x5F) ++data;
    else if (x == 0x6A || x == 0x6B) ++single;
    else ++other;
  }
  return std::to_string(data) + " data, " + std::to_string(single) + " single, last " +
         (b.empty() ? std::string("none") : hex({b.back()}));
}

class LinkTest : public CableTest {};

TEST_F(LinkTest, ByteLogTable) {
  struct Case {
    const char* what;
    std::function<std::string()> act;
    const char* expected;
  };
  std::uint8_t buffer[PGD_EXTENDED_ERROR_SIZE];
  auto kind = [&] { return std::to_string(pgd_read_extended_error(buffer).kind); };
  const Case cases[] = {
      {"six-bit groups", [&] {
         open(62);
         clear();
         const std::uint8_t bits[3] = {0xE0, 0x07, 0xFC};  // 0b100000, 0b011111, 0, 0b111111
         pgd_WriteComm(bits, 0, 4);
         return hex(sent());
       }, "20 5F 40 3F 60"},
      {"3000 raw bytes", [&] {
         open(62);
         clear();
         const Bytes pins(3000, 0x60);
         pgd_raw_WriteComm(pins.data(), 3000);
         cable.settle();
         return std::to_string(cable.sent().size()) + " written, " + std::to_string(pgd_com_write_index) + " held";
       }, "2048 written, 952 held"},
      {"Basalt SAMPLE/PRELOAD", [&] {
         open(62);
         clear();
         pgd_jtag_load_ir(0x055, 0, 0);
         return hex(sent());
       }, "66 66 64 64 2F 4A 60 66 64 66 66 64 64 64 64"},
      {"LOAD of 2048 bits", [&] {
         init();
         pgd_setup(PGD_SETUP_PART_TYPE, 100, nullptr);
         std::memset(buffer, 0xA5, sizeof buffer);
         pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer);
         clear();
         std::memset(buffer, 0x5A, sizeof buffer);
         pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 2048, buffer);
         return counts(sent());
       }, "341 data, 2 single, last 7E"},
      {"LOAD of FF 1F", [&] {
         init();
         pgd_setup(PGD_SETUP_PART_TYPE, 100, nullptr);
         pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer);
         clear();
         buffer[0] = 0xFF;
         buffer[1] = 0x1F;
         pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 13, buffer);
         return hex(sent());
       }, "3F 3F 6B 7E"},
      {"JTAG opening answered 29", [&] {
         cable.answer_jtag_opening(0x29);
         init();
         pgd_setup(PGD_SETUP_PART_TYPE, 114, nullptr);
         const int r = pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer);
         return std::to_string(r) + " open " + std::to_string(pgd_com_open);
       }, "1 open 1"},
      {"JTAG opening answered 2A", [&] {
         cable.answer_jtag_opening(0x2A);
         init();
         pgd_setup(PGD_SETUP_PART_TYPE, 114, nullptr);
         std::memset(buffer, 0, sizeof buffer);
         const int r = pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer);
         return std::to_string(r) + " code " + kind() + " open " + std::to_string(pgd_com_open);
       }, "0 code 5 open 0"},
      {"download opening answered 3C", [&] {
         cable.answer_serial_opening(0x3C);
         init();
         pgd_setup(PGD_SETUP_PART_TYPE, 100, nullptr);
         std::memset(buffer, 0, sizeof buffer);
         const int r = pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer);
         return std::to_string(r) + " code " + kind();
       }, "0 code 6"},
      {"only 38400 answers", [&] {
         pgm_set_clock(fast_clock);
         std::uint32_t rate = 7;
         const int r = pgd_setup(PGD_SETUP_CHECK, reinterpret_cast<std::intptr_t>(cable.path().c_str()), &rate);
         pgm_set_clock(nullptr);
         std::string tried;
         for (const std::string& t : traces)
           if (t.find(" bps") != std::string::npos) tried += t.substr(t.rfind(" at ") + 4) + "; ";
         return std::to_string(r) + " " + std::to_string(rate) + ": " + tried;
       }, "1 38400: 9600 bps; 19200 bps; 38400 bps; "},
      {"stalled download", [&] {
         init();
         pgd_setup(PGD_SETUP_PART_TYPE, 100, nullptr);
         pgm_set_clock(fake_clock);
         pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer);
         std::memset(buffer, 0, sizeof buffer);
         const int first = pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 2048, buffer);  // its 7E gets 3E
         cable.settle();
         cable.set_silent(true);
         const int second = pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 2048, buffer);  // takes the 3E
         cable.settle();
         fake_ms += 3000;
         std::memset(buffer, 0, sizeof buffer);
         const int third = pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 2048, buffer);
         pgm_set_clock(nullptr);
         cable.set_silent(false);
         return std::to_string(first) + std::to_string(second) + std::to_string(third) + " code " + kind();
       }, "110 code 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pgd_reset_state();
    cable.clear_log();
    cable.answer_jtag_opening(-1);
    cable.answer_serial_opening(-1);
    traces.clear();
    EXPECT_EQ(c.act(), c.expected) << c.what;
  }
}

// Part type 100 (passive serial): a 1-Mbit bitstream sent between INIT and
// END in LOADs of 2048 bits arrives at the cable's sink bit for bit, bit 0
// of the first byte first, and only the high bits of END's status check
// follow it.
TEST_F(LinkTest, PassiveSerialBitstreamArrivesBitForBit) {
  constexpr std::uint32_t kBits = 1u << 20;
  std::vector<std::uint8_t> stream(kBits / 8);
  std::mt19937 random(7);
  for (std::uint8_t& b : stream) b = static_cast<std::uint8_t>(random());
  cable.set_expected_bits(kBits);
  ASSERT_NE(init(), 0);
  ASSERT_NE(pgd_setup(PGD_SETUP_PART_TYPE, 100, nullptr), 0);
  std::uint8_t buffer[PGD_EXTENDED_ERROR_SIZE];
  ASSERT_EQ(pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer), 1);
  for (std::uint32_t at = 0; at < kBits; at += 2048) {
    std::memcpy(buffer, stream.data() + at / 8, sizeof buffer);
    ASSERT_EQ(pgd_configure_sram(PGD_DOWNLOAD_CABLE_LOAD, 2048, buffer), 1) << "at bit " << at;
  }
  EXPECT_EQ(pgd_configure_sram(PGD_DOWNLOAD_CABLE_END, 0, buffer), 1);
  cable.settle();
  const cable_emulator::Bits got = cable.received();
  // After the stream, END's status check clocks three bytes of high bits.
  ASSERT_EQ(got.size(), kBits + 18);
  EXPECT_TRUE(std::all_of(got.begin() + kBits, got.end(), [](bool b) { return b; }));
  std::uint32_t first_wrong = kBits;
  for (std::uint32_t k = 0; k < kBits && first_wrong == kBits; ++k)
    if (got[k] != (((stream[k / 8] >> (k % 8)) & 1) != 0)) first_wrong = k;
  EXPECT_EQ(first_wrong, kBits) << "the first bit that differs";
}

// With a read-buffer size of 1 each data byte waits for its echo; the 0x60
// after the last group stays in the buffer.  Echo bits 1 to 6 are TDO.
TEST_F(LinkTest, EchoWindowOfOneByte) {
  std::vector<std::unique_ptr<cable_emulator::Device>> chain;
  chain.push_back(std::make_unique<cable_emulator::PlainDevice>(8, 0));
  cable.set_chain(std::move(chain));
  ASSERT_TRUE(open(62, 1));
  clear();
  // Shift-DR through the one-bit bypass register: the echo is the input a clock late.
  pgd_raw_WriteComm(pgd_jtag_enter_shift_dr_buffer, 3);
  pgd_raw_byte(0x71);
  std::uint8_t out[3] = {0x55, 0x0F, 0xF0}, in[3] = {};
  ASSERT_EQ(pgd_WriteReadComm(out, 0, in, 0, 4), 1);
  EXPECT_EQ(pgd_com_write_index, 1);
  EXPECT_EQ(pgd_com_write_buffer[0], 0x60);
  cable.settle();
  const std::vector<cable_emulator::Entry> log = cable.log();
  // Every data byte was answered before the next one went out.
  std::string order;
  for (const auto& e : log)
    if (e.kind == cable_emulator::Entry::FromCable) order += 'e';
    else if (e.kind == cable_emulator::Entry::ToCable && e.byte >= 0x20 && e.byte <= 0x5F) order += 'd';
  EXPECT_EQ(order, "dededede");
  for (int k = 0; k < 23; ++k) EXPECT_EQ(pgd_bit(in, static_cast<std::uint32_t>(k + 1)), pgd_bit(out, static_cast<std::uint32_t>(k))) << k;
  EXPECT_FALSE(pgd_bit(in, 0));  // the bypass register captured 0
}

// An exchange returns what the register captured, first bit first.
TEST_F(LinkTest, SwapReadsTheCapturedRegister) {
  struct Ones : cable_emulator::Device {
    int ir_length() const override { return 1; }
    void reset() override {}
    void instruction(std::uint32_t) override {}
    cable_emulator::Bits capture() override { return cable_emulator::Bits(12, true); }
    void update(const cable_emulator::Bits&) override {}
  };
  std::vector<std::unique_ptr<cable_emulator::Device>> chain;
  chain.push_back(std::make_unique<Ones>());
  cable.set_chain(std::move(chain));
  ASSERT_TRUE(open(62));
  clear();
  std::uint8_t bits[2] = {};
  ASSERT_EQ(pgd_jtag_swap_dr(12, bits, 0, 0), 1);
  EXPECT_EQ(bits[0], 0xFF);
  EXPECT_EQ(bits[1], 0x0F);
}

TEST_F(LinkTest, CalibrationCountsDelayCallsAcrossATick) {
  static int calls;
  calls = 0;
  // The tick changes at the second look; then 50 delay calls span 10 ms.
  pgm_set_clock(+[]() -> std::uint64_t {
    ++calls;
    if (calls == 1) return 0;
    if (calls <= 52) return 100;
    return 110;
  });
  pgd_calibrate_delays();
  EXPECT_EQ(pgd_one_ms, 5000u);
  EXPECT_EQ(pgd_100_us, 500u);
}

TEST_F(LinkTest, ExtendedErrorPortTextIsCutToItsBuffer) {
  std::string port = "/nonexistent/";
  port.append(900, 'p');
  std::uint32_t baud = 38400, size = 0;
  const pgd_init_record record{&baud, &size};
  ASSERT_EQ(pgd_setup(PGD_SETUP_INIT, reinterpret_cast<std::intptr_t>(port.c_str()), const_cast<pgd_init_record*>(&record)), 1);
  pgd_setup(PGD_SETUP_PART_TYPE, 100, nullptr);
  std::uint8_t buffer[PGD_EXTENDED_ERROR_SIZE + 16];
  std::memset(buffer, 0xCC, sizeof buffer);
  EXPECT_EQ(pgd_configure_sram(PGD_DOWNLOAD_CABLE_INIT, 0, buffer), 0);
  const pgd_extended_error e = pgd_read_extended_error(buffer);
  EXPECT_EQ(e.kind, 1);
  EXPECT_EQ(std::strlen(e.port), static_cast<std::size_t>(PGD_EXTENDED_ERROR_SIZE - 9));
  EXPECT_EQ(std::string(e.port), port.substr(0, PGD_EXTENDED_ERROR_SIZE - 9));
  for (int k = PGD_EXTENDED_ERROR_SIZE; k < PGD_EXTENDED_ERROR_SIZE + 16; ++k) EXPECT_EQ(buffer[k], 0xCC) << k;
}

// The internal error no longer ends the program: the box shows, the abort
// flag is set and the operation fails.
TEST_F(LinkTest, InternalErrorFailsTheOperation) {
  static std::string shown;
  shown.clear();
  const MwMessageBoxHook old = MwSetMessageBoxHook(+[](HWND, LPCSTR text, LPCSTR caption, UINT style) {
    shown = std::string(caption) + ": " + text + ((style & MB_ICONEXCLAMATION) != 0 ? " (!)" : "");
    return IDOK;
  });
  const phm_driver_ops& ops = pgd_driver_operations();
  EXPECT_EQ(ops.program_byte(0x55, 1), 0);
  EXPECT_EQ(shown, "Internal Error: File pgdsdlc, function pgd_program_byte (!)");
  EXPECT_EQ(pgm_get_user_abort(), 1);
  shown.clear();
  pgm_set_user_abort(0);
  pgd_setup(PGD_SETUP_PART_TYPE, 114, nullptr);
  std::uint16_t words[80] = {};
  pgd_current_column = 3;
  EXPECT_EQ(ops.read_bytes_on_column(0, 16, words, words), 0);  // a main column has 80 rows
  EXPECT_EQ(shown, "Internal Error: File pgdslate, function pgd_slate_read_wl (!)");
  MwSetMessageBoxHook(old);
}

// Pulses wait on the monotonic clock for their time in microseconds,
// whatever the calibration says.
TEST_F(LinkTest, PulsesWaitOnTheMonotonicClock) {
  pgd_set_wait(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pgd_wait_ms(12);
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_GE(spent, std::chrono::milliseconds(12));
  EXPECT_LT(spent, std::chrono::milliseconds(500));
  pgd_set_wait(record_wait);
  pgd_one_ms = 4000000;  // the old loop count of a 10 ms pulse would overflow 32 bits
  pgd_driver_operations().program_setup(1, 10000, 5000, 3000, 0, 0);
  EXPECT_EQ(pgd_pulse_us, 10000u);
}

}  // namespace
