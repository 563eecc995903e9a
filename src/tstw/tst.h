// The functional tester (module 11, "tst"): drives test vectors onto a
// device in the programming hardware and reads its outputs back, for the
// simulator's hardware mode ("Use Device") and the programmer's functional
// test.  Its state lives in a context (tst_info) the caller owns.  Built so
// far: the model of the device's pins, from the device description and
// the symbol table of a programming file (tst_read_ddf_and_pof), and the
// multi-chip module's pins from its channel table and module pin file.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "phmw/phm.h"

// The level of a caller's value record: 0 low, 1 high, 3 high impedance.
using tst_level = std::int16_t;

// A pin of the device with a tester channel.
struct tst_node {
  tst_level* stimulus = nullptr;
  tst_level* result = nullptr;
  std::string name;         // the design node on the pin; empty: none
  char pin_label[12] = "";  // the pin as the assignment wrote it (at most 10 characters)
  std::int32_t pin_number = 0;
  std::int32_t channel = 0;
  std::int32_t kind = 0;  // 0 no design pin, 1 input, 2 output, 3 bidirectional
  std::int32_t grouped = 0;
};

// Pins the board connects together.
struct tst_pin_group {
  std::int32_t input_count = 0, output_count = 0;
  std::list<tst_node*> inputs, outputs;  // newest first
  std::int16_t level = 0;
};

// The tester context, owned by the caller (all empty before the first call).
struct tst_info {
  std::string part_name;
  std::list<tst_node> nodes;            // newest first
  std::list<tst_pin_group> pin_groups;  // newest first
  HWND client_key = nullptr;
  int driver_handle = 0;
  std::uint32_t port_value = 0;
  std::string sram_path;
  std::vector<std::uint8_t> sram_data;
  int sram_device = 0;
  std::uint32_t sram_bits = 0;  // for the parts with adapter channel maps: the map in force
  std::uint32_t sram_file_time = 0;
  phm_hw_attributes attributes;
  phm_driver_ops operations;
};

// Status codes.
enum tst_status : int {
  TST_OK = 0,
  TST_NO_HARDWARE = 1,
  TST_HARDWARE_REFUSED = 2,
  TST_NO_MEMORY = 3,
  TST_NO_FIT = 5,
  TST_NO_SOF = 6,
  TST_NO_POF = 8,
  TST_NO_JEDEC = 9,
  TST_BAD_FIT = 10,
  TST_BAD_SOF = 11,
  TST_BAD_POF = 13,
  TST_BAD_JEDEC = 14,
  TST_NO_PIN = 15,
  TST_PART_NOT_SUPPORTED = 16,
  TST_NOT_A_MODULE = 17,
  TST_CONTINUITY = 18,
  TST_NO_CONTACT = 19,
  TST_GROUP_OUTPUTS = 20,
  TST_ADAPTER = 23,
  TST_CONFIGURATION = 24,
};

// The pins of the part in part_name from its device description, named
// from the symbol table of a programming object file or a JEDEC file
// (".jed"), which also names the part.
int tst_read_ddf_and_pof(tst_info* info, const char* path);
// The pins of part_name from its device description (every virtual pin
// with a tester channel); sets sram_device.
int tst_read_ddf_file(tst_info* info);
// Names the pin of pin_text (a number, or a grid name for package types 3
// and 6) with the node and kind (1 input, 2 output, 3 bidirectional).
int tst_add_pin(tst_info* info, int kind, const std::string& node_name, const std::string& pin_text, int package_type);
// The pin number of a grid pin name: column + row * 256.
int tst_get_pga_pin_number(const char* text);
