// The functional tester (module 11, "tst"): drives test vectors onto a
// device in the programming hardware and reads its outputs back, for the
// simulator's hardware mode ("Use Device") and the programmer's functional
// test.  Its state lives in a context (tst_info) the caller owns: tst_init
// builds the model of the device's pins (from the device description and
// the symbol table of a programming file), tst_register_node binds the
// caller's value records, tst_power_up_epld takes and prepares the
// hardware, tst_apply_test_vector runs one vector, tst_power_down_epld
// gives the hardware back and tst_cleanup frees everything.  The hardware
// is reached through the hardware manager.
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

struct mapp_attrib_rec;
int tst_DllEntry();
// Module 11, a library module of which several copies may run.
int tst_qls_attributes(mapp_attrib_rec* record);
// Stores the caller's window; with use_hardware checks the hardware first
// (1 when it is not usable); then builds the pin model from the
// programming file (a POF, or a JEDEC file ".jed"), or without one from
// the project's fit results.  Any failure cleans the context up.
int tst_init(tst_info* info, HWND client_key, const char* programming_file, int use_hardware);
// Binds the caller's value record to the first pin named node_name (case
// ignored): kind 1 (input) as its stimulus, 2 (output) as its result, 3
// nothing; 15 when no pin has the name.
int tst_register_node(tst_info* info, const char* node_name, int kind, tst_level* value);
// 0 when functional-test hardware answers, 1 otherwise.
int tst_check_hardware(tst_info* info);
// Takes the hardware and prepares the device: the part type, the adapter's
// channel map, the adapter and contact checks (18: node_name and pin_label
// get the failing pin's), configuration of an SRAM device, the test supply.
int tst_power_up_epld(tst_info* info, std::string* node_name, std::string* pin_label);
// Drives the stimuli, settles the connected-pin groups and reads the
// outputs into the result records.
int tst_apply_test_vector(tst_info* info);
// Resets the driver and gives the hardware back.
int tst_power_down_epld(tst_info* info);
// Frees the model and gives back the driver handle and any hardware the
// context still holds; client_key stays.
int tst_cleanup(tst_info* info);

// The pins of the part in part_name from its device description, named
// from the symbol table of a programming object file or a JEDEC file
// (".jed"), which also names the part.
int tst_read_ddf_and_pof(tst_info* info, const char* path);
// The pins of the part the project's fit results name, named by the fit's
// chip assignments, with its connected-pin groups; for an SRAM part its
// configuration data from <chip>.sof in the project directory.
int tst_read_ddf_and_fit(tst_info* info);
// One connected-pin group of the fit results over the named pins: 15 when
// its first pin names none, 10 with fewer than two members, 20 with more
// than one output.
int tst_add_pin_group(tst_info* info, const char* group_name);
// The configuration bitstream of sram_path into sram_data and sram_bits
// (the whole file when the driver asks for it).
int tst_load_sram_data(tst_info* info);
// The pins of part_name from its device description (every virtual pin
// with a tester channel); sets sram_device.
int tst_read_ddf_file(tst_info* info);
// Names the pin of pin_text (a number, or a grid name for package types 3
// and 6) with the node and kind (1 input, 2 output, 3 bidirectional).
int tst_add_pin(tst_info* info, int kind, const std::string& node_name, const std::string& pin_text,
                int package_type);
// The pin number of a grid pin name: column + row * 256.
int tst_get_pga_pin_number(const char* text);

// The channel map of the adapter sockets wired otherwise than the standard
// adapter for generic part type `type` (the programmer maps its continuity
// channels and the tester's nodes by it): the marker the tester keeps in
// sram_bits while the map is applied, the adapter ids that need it and its
// entries (standard channel -> socket channel, -1 no pin).  False when the
// type has no such map.
struct tst_socket_map {
  std::uint32_t marker = 0;
  std::vector<int> ids, entries;
};
bool tst_socket_map_of(int type, tst_socket_map* out);
