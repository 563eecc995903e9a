// The cable driver's tests share a cable emulator on a pty, the driver's
// waits recorded in the emulator's log (so pulses cost nothing), and
// helpers that open the port for a part type and read what was sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pgdw/pgd_internal.h"
#include "pgmw/pgm.h"
#include "pgmw/pgm_comm.h"
#include "support/cable_emulator.h"

namespace pgd_test_support {

using Bytes = std::vector<std::uint8_t>;

inline cable_emulator::Emulator* current_cable = nullptr;
inline std::vector<std::uint32_t> waits;
inline void record_wait(std::uint32_t us) {
  waits.push_back(us);
  if (current_cable != nullptr) current_cable->waited(us);
}

// A clock the test moves by hand.
inline std::uint64_t fake_ms = 1000;
inline std::uint64_t fake_clock() { return fake_ms; }
// A clock that moves a second at every look, so that every wait for an
// answer that does not come times out at once.
inline std::uint64_t fast_ms = 0;
inline std::uint64_t fast_clock() { return fast_ms += 1000; }

inline std::vector<std::string> traces;
inline void record_trace(const char* text) { traces.emplace_back(text); }

// The serial-port layer's debug lines go nowhere in these tests.
inline int quiet_message(msg_id, va_list) { return 0; }
inline void quiet_internal_error(const char*, const char*) {}
inline bool no_debug() { return false; }
inline void nothing() {}
inline void no_fuses(std::uint32_t) {}
inline const pgm_caller kQuietCaller = {quiet_message, quiet_internal_error, no_debug, nothing, nothing, no_fuses,
                                        false, false, false};

class CableTest : public ::testing::Test {
 protected:
  pgm_caller_scope quiet_{&kQuietCaller};
  void SetUp() override {
    ASSERT_TRUE(cable.ok());
    pgd_reset_state();
    pgm_set_user_abort(0);
    current_cable = &cable;
    waits.clear();
    traces.clear();
    pgd_set_wait(record_wait);
    pgd_set_trace(record_trace);
  }
  void TearDown() override {
    pgd_reset_state();
    pgd_set_wait(nullptr);
    pgd_set_trace(nullptr);
    pgm_set_clock(nullptr);
    pgm_set_user_abort(0);
    current_cable = nullptr;
  }
  // PGD_SETUP_INIT for the emulator's port.
  int init(std::uint32_t baud = 38400, std::uint32_t read_buffer = 0) {
    const pgd_init_record record{&baud, &read_buffer};
    return pgd_setup(PGD_SETUP_INIT, reinterpret_cast<std::intptr_t>(cable.path().c_str()),
                     const_cast<pgd_init_record*>(&record));
  }
  // Initialises, sets the part type and takes the cable (opening the port).
  bool open(int type, std::uint32_t read_buffer = 0) {
    if (init(38400, read_buffer) == 0) return false;
    if (pgd_setup(PGD_SETUP_PART_TYPE, type, nullptr) == 0) return false;
    return pgd_setup(PGD_SETUP_REQUEST, 1, nullptr) != 0;
  }
  // Sends what the write buffer holds and waits until the cable has taken it.
  void flush() {
    pgd_force_WriteComm();
    cable.settle();
  }
  // The bytes sent since the last clear.
  Bytes sent() {
    flush();
    return cable.sent();
  }
  void clear() {
    flush();
    cable.clear_log();
    waits.clear();
  }
  // The data bytes of a ten-bit instruction load with no padding.
  static Bytes ir_load(std::uint32_t code) {
    const std::uint32_t bits = 0x7u | (code << 3);  // three fill ones, then the code
    Bytes b = {0x66, 0x66, 0x64, 0x64};
    b.push_back(pgd_data_byte(bits & 0x3F));
    b.push_back(pgd_data_byte((bits >> 6) & 0x3F));
    b.push_back(0x60);
    b.push_back(static_cast<std::uint8_t>(0x66 | ((bits >> 12) & 1)));
    for (std::uint8_t x : {0x64, 0x66, 0x66, 0x64, 0x64, 0x64, 0x64}) b.push_back(x);
    return b;
  }
  cable_emulator::Emulator cable;
};

}  // namespace pgd_test_support
