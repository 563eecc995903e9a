// The hardware manager's units: the module and its services
// (phm_root.cpp), the linked drivers and the driver information list
// (phm_drv.cpp), the clients' registration, binding and exclusive use
// (phm_client.cpp) and the Hardware Setup dialog with the hardware search
// and test (phm_dlg.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "phmw/phm.h"

inline constexpr msg_id PHM_S_TEST_NO_BIND = 0x535B0007;     // description
inline constexpr msg_id PHM_S_TEST_NO_ANSWER = 0x535B0008;   // description
inline constexpr msg_id PHM_S_TEST_DIAGNOSTIC = 0x535B0009;  // description
inline constexpr msg_id PHM_S_TEST_INTERFACE = 0x535B000A;
inline constexpr msg_id PHM_S_TEST_NO_CARD = 0x535B000B;     // card name, address
inline constexpr msg_id PHM_S_TEST_CARD = 0x535B000C;        // card name
inline constexpr msg_id PHM_S_TEST_NO_UNIT = 0x535B000D;     // unit name
inline constexpr msg_id PHM_S_TEST_UNIT = 0x535B000E;        // unit name
inline constexpr msg_id PHM_S_TEST_CABLE = 0x535B000F;
inline constexpr msg_id PHM_S_TEST_ADAPTER = 0x535B0010;     // unit name
inline constexpr msg_id PHM_S_TEST_UNKNOWN = 0x535B0011;     // description
inline constexpr msg_id PHM_S_TEST_PASSED = 0x535B0012;
inline constexpr msg_id PHM_S_NO_PORT = 0x535B0013;          // port
inline constexpr msg_id PHM_S_PORT_BUSY = 0x535B0014;        // port
inline constexpr msg_id PHM_S_PORT_RATE = 0x535B0015;        // port, rate
inline constexpr msg_id PHM_S_NO_ANSWER = 0x535B0016;
inline constexpr msg_id PHM_S_NO_MEMORY = 0x530D0011;

// One driver of the driver information list.
struct phm_driver_entry {
  std::string path;         // case-converted; empty for the built-in driver
  std::string description;
  std::vector<std::uint32_t> address_list;  // kind 1: with its 0 terminator
  std::vector<std::string> port_list;       // kind 2: without the terminator
  std::vector<std::uint32_t> baud_list;     // kind 2: with its 0 terminator
  int kind = 0;                             // 1 card, 2 serial download cable
  int driver = 0;                           // index of the linked driver
};

// One client window's registration.
struct phm_registration {
  HWND client_window = nullptr;
  int handle = 0;
  int held = 0;
  int registrations = 1;
  int handle_count = 0;
};

extern HINSTANCE phm_current_instance;
extern phm_client* phm_info;
extern phm_client* phm_client_info;
extern long phm_memory_allocated;
extern long phm_memory_allocations;

// Newest first.
extern std::vector<phm_driver_entry> phm_driver_info;
extern std::vector<phm_registration> phm_module_list;

void phm_register_string_table();
void phm_internal_error(const char* unit, const char* function);

// Counted memory of the manager.
int phm_alloc(void** pointer, std::size_t size);
void phm_free(void** pointer);

// The linked drivers (index 0: the cable).
const std::vector<phm_linked_driver>& phm_linked_drivers();
// The linked driver a driver name chooses: the one whose file name (base
// name and extension) it is, else the built-in one.
int phm_driver_of_name(const char* name);
// The driver file name of a path: its base name and extension.
std::string phm_driver_file_name(const std::string& path);
const std::vector<phm_driver_entry>& phm_init_driver_table();
int phm_init_sdlc_driver_table(const char* path, const phm_hw_attributes& attributes, int driver);
int phm_init_pgs_driver_table(const char* path, const phm_hw_attributes& attributes, int driver);
void phm_free_driver_table();
// PGD_SETUP_GET_ATTRIBUTES of a linked driver into a record.
int phm_driver_attributes(int driver, phm_hw_attributes* record);
// The control entry of a linked driver.
int phm_driver_setup(int driver, int op, std::intptr_t arg, void* record);

int phm_request_sdlc_handle(int driver, phm_hw_attributes* attributes, const char* port, std::uint32_t baud_rate,
                            int initialise);
int phm_request_pgs_handle(int driver, phm_hw_attributes* attributes, std::uint32_t address, int initialise);

// The linked driver a bound client is bound to (tests and the hardware test).
int phm_bound_driver(const phm_client* client);

// Reading keys: an address in hexadecimal, a rate in decimal.
bool phm_read_hex(const char* text, std::uint32_t* value);
bool phm_read_decimal(const char* text, std::uint32_t* value);

// ---- The Hardware Setup dialog (phm_dlg.cpp) -------------------------------------------------------
inline constexpr const char* PHM_SETUP_TEMPLATE = "PHM_IDD_HW_SETUP";
inline constexpr int PHM_ID_DRIVER = 9101, PHM_ID_ADDRESS_LABEL = 9102, PHM_ID_ADDRESS = 9103, PHM_ID_PORT = 9104,
                     PHM_ID_BAUD = 9105, PHM_ID_DETECT = 9106, PHM_ID_TEST = 9107;
inline constexpr const char* PHM_NO_HARDWARE = "No Hardware";
inline constexpr const char* PHM_DEFAULT_PORT = "COM1:";
// Registers the dialog's template under an instance (once).
void phm_register_setup_template(HINSTANCE instance);
std::intptr_t phm_hw_setup_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
void phm_center_window(HWND window);
void phm_hw_init_dialog(HWND dialog);
int phm_hw_driver_clb_msg(HWND dialog, int notification);
int phm_hw_params_clb_msg(HWND dialog, int notification);
int phm_get_dialog_info(HWND dialog, const phm_driver_entry** entry, std::uint32_t* address, std::uint32_t* baud);
int phm_hw_setup_ok(HWND dialog);
