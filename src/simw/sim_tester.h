// What the simulator uses of the programming hardware manager and the
// functional tester: a tester context that drives a programmed device, and
// the registration of the simulator as a client of the hardware.  Until
// those modules land, sim_unbuilt_tester.cpp answers for them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "scaw/sca.h"

struct sim_node_data;

// One device pin to which a node is bound.
struct tst_pin {
  std::string name;
  int input = 0;  // driven from the node's level; otherwise read back into it
  sim_node_data* node = nullptr;
};

// The tester context of a client.
struct tst_info {
  HWND window = nullptr;
  std::string part_name;
  std::string programming_file;
  std::vector<tst_pin> pins;
  void* tester = nullptr;  // the tester's own state
};

// The record a client module registers with the hardware manager.
struct phm_client {
  HWND* window;
  void* handle;
  void* attributes;
  void* operations;
};

// Tester codes.
inline constexpr int TST_OK = 0;
inline constexpr int TST_WRONG_HARDWARE = 1;
inline constexpr int TST_NO_PIN = 15;

int tst_check_hardware(tst_info* record);
int tst_init(tst_info* context, HWND window, const char* path, int check);
int tst_register_node(tst_info* context, const scf_node_info* node, sim_node_data* record);
int tst_power_up_epld(tst_info* context, char* name, int* number);
int tst_apply_test_vector(tst_info* context);
int tst_power_down_epld(tst_info* context);
int tst_cleanup(tst_info* context);

int phm_register_module(phm_client* client);
int phm_withdraw_module(phm_client* client);
int phm_hw_setup(phm_client* client);
int phm_release_handle(phm_client* client);
bool phm_is_hardware_active();
