// The programming driver interface: what every programming driver offers
// the hardware manager and its clients.  A driver has a control entry
// (`setup`, numbered control operations), fourteen hardware operations and
// a hardware-test entry, and describes itself in an attribute record.  The
// manager copies the control entry and the fourteen operations, as one
// table of fifteen entry points, into every client it binds.
#pragma once

#include <cstdint>

// The size the attribute record is asked for by (its 17 words of 32 bits);
// a driver answers PGD_SETUP_GET_ATTRIBUTES only for this size.
inline constexpr int PHM_ATTRIBUTES_SIZE = 68;
// The only record version the manager, the programmer and the tester accept.
inline constexpr std::uint32_t PHM_RECORD_VERSION = 12;

// Capability bits of `flags`.
inline constexpr std::uint32_t PHM_FLAG_FUNCTIONAL_TEST = 0x02;
inline constexpr std::uint32_t PHM_FLAG_CONTINUITY = 0x04;
inline constexpr std::uint32_t PHM_FLAG_CABLE = 0x20;  // kind 2; without it a card (kind 1)

// Driver status (`status`).
inline constexpr int PHM_STATUS_UNINITIALISED = 0;
inline constexpr int PHM_STATUS_READY = 1;
inline constexpr int PHM_STATUS_IN_USE = 2;
inline constexpr int PHM_STATUS_UNAVAILABLE = 3;

// The driver's description of itself and its state.  The pointers point
// into the driver's own storage: the caller never frees them.
struct phm_hw_attributes {
  const char* description = nullptr;            // "SerialWand" for the cable
  const std::uint32_t* address_list = nullptr;  // ends with 0; [0] the default (cards)
  const char* const* port_list = nullptr;       // ends with null; [0] the default (cable)
  const std::uint32_t* baud_list = nullptr;     // ends with 0; [0] the default (cable)
  std::int32_t status = 0;
  std::int32_t card_type = 0;     // 0 none, 1 PC3, 2 PC4, 3 PC5, 4 PC6
  std::int32_t unit_type = 0;     // 5 ADA3-12, 6 ADA3-12A, 7 BPU, 8 TB1, 13 download cable
  std::int32_t adapter_type = 0;  // 10 Vcc-mode, 11 margin-mode, 12 functional test
  std::int32_t adapter_id = 0;
  std::uint32_t address = 0;
  const char* port = nullptr;
  std::uint32_t baud_rate = 0;
  std::uint32_t flags = 0;
  std::uint32_t reserved = 0;
  std::uint32_t record_version = 0;
  std::int32_t calibration = 0;
  std::intptr_t owner = 0;  // window of the client holding the hardware; not written by the cable
};

// The fifteen entry points in slot order.  Each returns a 32-bit integer,
// nonzero for success unless said otherwise.
struct phm_driver_ops {
  // Configuration mode, a size (bits, or a count the mode defines) and the
  // data (for the cable modes a buffer of at least 256 bytes that receives
  // a pgd_extended_error on failure; for PGD_MCM_PASSIVE_SERIAL a FILE*).
  int (*configure_sram)(int mode, std::uint32_t size, void* data) = nullptr;
  int (*program_byte)(int value, int pulses) = nullptr;
  // First row (mode word), word count, mask words, data words, pulse limit, out: pulses used.
  int (*program_bytes_on_column)(int first_row, int count, const std::uint16_t* masks,
                                 const std::uint16_t* values, int pulses, int* used) = nullptr;
  // Mode, pulse width (us), supply (mV), programming or margin voltage (mV), two more values.
  int (*program_setup)(int mode, int pulse, int supply, int level, int vpd, int vpg) = nullptr;
  int (*read_byte)(int row_value) = nullptr;
  // First row (mode word), word count, mask words, out: words read ANDed with their masks.
  int (*read_bytes_on_column)(int first_row, int count, const std::uint16_t* masks, std::uint16_t* out) = nullptr;
  int (*read_chgrp)(int group) = nullptr;  // the group's level word
  int (*read_silicon_id)(int selector, int index) = nullptr;
  int (*bulk_erase)(int param, int mode, int count, int* used) = nullptr;
  int (*bulk_program)(int count, int* used) = nullptr;
  int (*set_chgrp_dr)(int group, int levels) = nullptr;
  int (*set_chgrp_io)(int group, int enables) = nullptr;
  int (*set_column_address)(int column) = nullptr;
  int (*set_row_address)(int row) = nullptr;
  // Control operation, a number or a text pointer, a record.
  int (*setup)(int op, std::intptr_t arg, void* record) = nullptr;

  // Every slot filled.
  bool complete() const;
};

// A driver's hardware-test entry: step, a pointer or number, 0.
using phm_test_entry = int (*)(int step, std::intptr_t value, std::intptr_t third);

// Control operations of `setup`.
enum phm_control_op : int {
  PGD_SETUP_INVALID = 0,
  PGD_SETUP_INIT = 1,
  PGD_SETUP_CHECK = 2,
  PGD_SETUP_RESET = 3,
  PGD_SETUP_DIAGNOSTIC = 4,
  PGD_SETUP_SHUTDOWN = 5,
  PGD_SETUP_PART_TYPE = 6,
  PGD_SETUP_WALKOUT = 7,
  PGD_SETUP_LED = 8,
  PGD_SETUP_REQUEST = 9,
  PGD_SETUP_RELEASE = 10,
  PGD_SETUP_DISABLE_REPEAT = 11,
  PGD_SETUP_GET_ATTRIBUTES = 12,
  PGD_SETUP_BACKWARDS = 13,
  PGD_SETUP_CONTINUITY = 14,
  PGD_SETUP_HANDLER_START = 15,
  PGD_SETUP_HANDLER_BIN = 16,
  PGD_SETUP_SPARE_MCELL = 17,
  PGD_SETUP_CHECK_DEVICE = 18,
  PGD_SETUP_UV_ERASE = 19,
  PGD_SETUP_CHECK_ADAPTER = 20,
  PGD_SETUP_NEED_SOF = 21,
  PGD_SETUP_INCREMENT_LINK = 22,
  PGD_SETUP_SUPPRESS_SBI = 23,
  PGD_SETUP_BY_ONE_COL_VERF = 24,
  PGD_SETUP_JTAG_GET_CHAIN_INFO = 25,
  PGD_SETUP_JTAG_GET_ID_CODES = 26,
  PGD_SETUP_JTAG_SET_PADDING = 27,
  PGD_SETUP_JTAG_GET_BSR_COUNT = 28,
  PGD_SETUP_MAXIMUM = 29,
};

// Configuration modes of `configure_sram`.
enum pgd_sram_mode : int {
  PGD_PASSIVE_SERIAL = 0,
  PGD_ACTIVE_SERIAL = 1,
  PGD_DOWNLOAD_CABLE_INIT = 2,
  PGD_DOWNLOAD_CABLE_LOAD = 3,
  PGD_DOWNLOAD_CABLE_END = 4,
  PGD_PARALLEL_SYNC = 5,
  PGD_PARALLEL_ASYNC = 6,
  PGD_TEST_MODE = 7,
  PGD_MCM_PASSIVE_SERIAL = 8,
  PGD_LATTIXLOGIC_ICR = 9,
  PGD_SRAM_CFG_MAXIMUM = 10,
};

// The record PGD_SETUP_INIT takes beside the port name: the baud rate and
// the read-buffer size (0: the driver chooses).
struct pgd_init_record {
  const std::uint32_t* baud_rate;
  const std::uint32_t* read_buffer_size;
};

// The extended error record a driver writes into a caller's buffer of
// PGD_EXTENDED_ERROR_SIZE bytes: word 0 the marker, word 1 the kind, then
// the kind's data (host order).  Kinds: 1 no such port (port name from
// word 2), 2 port busy or access denied (port name from word 2), 3 the
// rate could not be set (word 2 the rate, port name from word 3), 4 no
// progress answer for more than 2 seconds, 5 the cable did not answer, 6
// it answered with an unexpected state.
inline constexpr std::uint32_t PGD_EXTENDED_ERROR_MARKER = 0x13571113;
inline constexpr int PGD_EXTENDED_ERROR_SIZE = 256;
struct pgd_extended_error {
  int kind = 0;          // 0: the buffer holds no extended error
  std::uint32_t rate = 0;
  const char* port = "";  // points into the buffer
};
// Reads the record a buffer holds (kind 0 without the marker).
pgd_extended_error pgd_read_extended_error(const void* buffer);

// JTAG records of control operations 25 to 28 (arrays of 32-bit words):
// 25 {instruction-register length, device count}; 26 one ID code a device,
// index 0 nearest TDI; 27 {IR header bits, IR trailer bits, DR header
// bits, DR trailer bits}; 28 {boundary-scan register length}.
