// What the simulator uses of the functional tester: a tester context that
// drives a programmed device.  Until the tester lands,
// sim_unbuilt_tester.cpp answers for it.  The simulator registers as a
// client of the programming hardware manager (phmw/phm.h) for Hardware
// Setup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "phmw/phm.h"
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
